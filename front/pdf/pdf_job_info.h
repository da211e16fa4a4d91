// What a job's file says of itself and how it opens: the document's
// information with the job's own title, the XMP packet in step with it, the
// language, the viewer preferences, the page layout and mode.
#pragma once

#include <qpdf/QPDF.hh>
#include <string>

namespace sheafpdf {

class JobInfo {
 public:
  // Reads what every job takes from the document, once, before the workers fork.
  explicit JobInfo(QPDF& source);

  // `title`: the job's own title (a PDF text string, as its bookmark has
  // it), or null to keep the document's. With a title of its own the job's
  // file asks viewers to show it (/DisplayDocTitle). `hasOutline`: a page
  // mode that opens the bookmarks pane is kept only when there are some.
  void Write(QPDF& out, QPDFObjectHandle title, bool hasOutline);

 private:
  QPDFObjectHandle info_, metadata_, viewerPreferences_, lang_, pageLayout_, pageMode_;
  std::string xmp_;  // the packet decoded; empty when it cannot be
};

// The XMP packet with its dc:title set to `title` (UTF-8) alone, added when
// it has none; false when the packet has no RDF to put it in.
bool SetXmpTitle(std::string& xmp, const std::string& title);

}  // namespace sheafpdf
