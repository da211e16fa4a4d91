// One page of a password-protected document as a small PDF of its own,
// decrypted, for pdftoppm to read from a pipe: pdftoppm takes a password only
// on its command line, where every user can read it. Nothing of it goes to
// disk; the new document carries no encryption.
#pragma once

#include <memory>
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <string>

namespace sheafcast {

class PageAlone {
 public:
  // Opens `pdf` (an absolute path) with `password`. Throws
  // sheafpdf::PdfError when it cannot (the password no longer opens it, say).
  PageAlone(const std::string& pdf, const std::string& password);
  ~PageAlone();
  PageAlone(const PageAlone&) = delete;
  PageAlone& operator=(const PageAlone&) = delete;

  // Writes page `page` (from 1) alone, with what it draws and its
  // annotations' appearances (not their links to other pages), into `out`,
  // and finishes it. Throws sheafpdf::PdfError for a page it cannot read;
  // whatever `out` throws passes through.
  void Write(int page, Pipeline& out);

 private:
  QPDF pdf_;
  std::vector<QPDFObjectHandle> pages_;
};

}  // namespace sheafcast
