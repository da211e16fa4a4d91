// Builds small PDF files on libqpdf: pages that say "Page N", an outline, a
// name tree of destinations; written plain, in object streams or encrypted.
#pragma once

#include <qpdf/QPDF.hh>
#include <string>
#include <utility>
#include <vector>

namespace sheafpdfgen {

struct WriteOptions {
  bool objectStreams = false;
  bool encrypt = false;
  std::string userPassword, ownerPassword = "owner";
  bool printing = true;
  bool extract = true, modify = true;  // permissions
  int method = 6;                      // 6: AES-256 (R6), 4: AES-128 (R4)
  bool keepStreams = false;            // filtered streams written as they are, not decoded
};

class PdfBuilder {
 public:
  // `pages` pages whose content shows "Page 1", "Page 2", ...; with a fanout,
  // the page tree has intermediate nodes of that many kids.
  explicit PdfBuilder(int pages, int fanout = 0);

  QPDF& Pdf() { return pdf_; }
  QPDFObjectHandle Catalog() { return pdf_.getRoot(); }
  QPDFObjectHandle Page(int index) const { return pages_.at(size_t(index)); }
  int PageCount() const { return int(pages_.size()); }
  QPDFObjectHandle Indirect(QPDFObjectHandle h) { return pdf_.makeIndirectObject(h); }
  QPDFObjectHandle Font() const { return font_; }

  // An outline item under `parent` (-1: top level) with the title's bytes as
  // given; returns its index. Linked when the file is written.
  int AddBookmark(int parent, const std::string& titleBytes);
  QPDFObjectHandle Bookmark(int index) const { return items_.at(size_t(index)).item; }
  // Sets /First /Last /Next /Prev /Parent /Count; called by Write if needed,
  // or before crafting a loop.
  void LinkOutline();

  // The catalog's /Names /Dests tree from these (any order), with leaves and
  // inner nodes of at most `fanout` entries, /Kids and /Limits as written by
  // TeX's PDF back ends.
  void SetNameTree(std::vector<std::pair<std::string, QPDFObjectHandle>> entries, size_t fanout);

  // The trailer's /Info, each value a string of those bytes ({"/Title", "A manual"}).
  void SetInfo(const std::vector<std::pair<std::string, std::string>>& entries);
  // The catalog's /Metadata: an XMP packet, as a stream.
  void SetMetadata(const std::string& xmp);
  // The catalog's /PageLabels: a number tree of these /Nums (a page index, its label dictionary, ...).
  void SetPageLabels(const std::vector<QPDFObjectHandle>& nums);

  std::string WriteToMemory(const WriteOptions& options = {});
  void Write(const std::string& path, const WriteOptions& options = {});

 private:
  struct Item {
    QPDFObjectHandle item;
    int parent;
    std::vector<int> children;
  };
  QPDF pdf_;
  QPDFObjectHandle font_;
  std::vector<QPDFObjectHandle> pages_;
  std::vector<Item> items_;
  std::vector<int> topItems_;
  bool linked_ = false;
};

// Writes bytes to a file; throws std::runtime_error when it cannot.
void WriteBytes(const std::string& path, const std::string& bytes);

// A PDF string object holding exactly these bytes.
QPDFObjectHandle Bytes(const std::string& s);

}  // namespace sheafpdfgen
