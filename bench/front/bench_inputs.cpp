/*
 * Writes four generated PDFs, each to the path its caller gives. Two are assembled as objects and
 * saved through the library or the generator; the other two take a finished file's bytes and add
 * to them by hand, so the offsets written as text must match where the bytes land. Two functions
 * also go through a temporary file beside the target, named path plus .plain.pdf, and delete it as
 * their last step. The functions share only constants and can be called in any order.
 */
#include "bench_inputs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "destination_kinds.h"
#include "fixtures.h"
#include "pdf_builder.h"

namespace sheafbench {

namespace {

using H = QPDFObjectHandle;
// 200 pages at 10 a part give 20 bookmarks. The page count should stay a multiple of the part
// size, or the division drops the last, shorter part's bookmark.
constexpr int kSharedPages = 200, kPagesPerPart = 10;
constexpr size_t kImageBytes = 31 * 1024;
// 2,200,000,000 is above 2,147,483,647, so an offset beyond the hole does not fit a signed 32-bit
// integer.
constexpr std::uint64_t kHole = 2200ull * 1000 * 1000;

}  // namespace

// The generator writes the pages without an outline; the library then reopens that file, builds
// the outline as objects and saves the result under the final name.
void WriteSharedResourceParts(const std::string& path) {
  const std::string plain = path + ".plain.pdf";
  sheafpdfgen::WriteSharedResources(plain, kSharedPages, kImageBytes);
  {
    // The library reads objects from the file as they are needed, so plain must exist until the
    // writer has finished. The inner block closes it before the removal below.
    QPDF pdf;
    pdf.processFile(plain.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    H outlines = pdf.makeIndirectObject(H::parse("<< /Type /Outlines >>"));
    std::vector<H> items;
    for (int part = 0; part < kSharedPages / kPagesPerPart; ++part) {
      H item = pdf.makeIndirectObject(H::newDictionary());
      item.replaceKey("/Title", H::newString("Part " + std::to_string(part + 1)));
      item.replaceKey("/Parent", outlines);
      // The destination is the page object itself, not a number: part 0 points at page index 0,
      // part 1 at 10 and part 19 at 190.
      item.replaceKey("/Dest", H::newArray(std::vector<H>{pages.at(size_t(part * kPagesPerPart)).getObjectHandle(),
                                                          H::newName("/Fit")}));
      // Siblings form a doubly linked list, so both directions are set when the later item
      // arrives. The first item gets no /Prev and the last no /Next.
      if (!items.empty()) {
        items.back().replaceKey("/Next", item);
        item.replaceKey("/Prev", items.back());
      }
      items.push_back(item);
    }
    outlines.replaceKey("/First", items.front());
    outlines.replaceKey("/Last", items.back());
    outlines.replaceKey("/Count", H::newInteger(int(items.size())));
    pdf.getRoot().replaceKey("/Outlines", outlines);
    QPDFWriter writer(pdf, path.c_str());
    // Streams are copied as they stand, so the images keep the size the generator gave them.
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
  }
  std::filesystem::remove(plain);
}

void WriteSparseWithBookmarks(const std::string& path) {
  sheafpdfgen::PdfBuilder sound(10);
  sheafpdfgen::NamedDestinations names;
  // Page indexes count from 0, so the two titles are Part 1 and Part 6.
  for (int page : {0, 5})
    sheafpdfgen::ApplyDestination(sound, sound.AddBookmark(-1, "Part " + std::to_string(page + 1)),
                                  sheafpdfgen::DestKind::PageObject, page, names);
  const std::string bytes = sound.WriteToMemory();  // a plain cross-reference table
  // The hole goes before the table: the objects keep their offsets, startxref moves.
  const size_t table = bytes.rfind("\nxref\n") + 1;
  // The search for the table wants a newline before xref, so it cannot match inside startxref.
  // When it finds nothing, npos + 1 wraps to 0, which is why table == 0 means failure below.
  const size_t at = bytes.rfind("startxref\n");
  if (table == 0 || at == std::string::npos || at < table) throw std::runtime_error("no cross-reference table");
  // Table and trailer are kept byte for byte; only startxref changes. A table at offset 5,000
  // would be announced at 2,200,005,000.
  const std::string tail =
      bytes.substr(table, at - table) + "startxref\n" + std::to_string(table + kHole) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(table));
  out.seekp(std::streamoff(table + kHole));  // past the end: a hole, not bytes on disk
  out.write(tail.data(), std::streamsize(tail.size()));
  out.close();
  // Checked after close, so that a failed seek or a failed write of buffered data is caught too.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteNamedLinks(const std::string& path) {
  sheafpdfgen::PdfBuilder pdf(kLinkedPages, 10);
  std::vector<std::pair<std::string, H>> tree;
  // 100,000 destinations over 10,000 pages make 10 links a page. The division must come out even
  // for the total to hold.
  const int perPage = kNamedDestinations / kLinkedPages;
  for (int p = 0; p < kLinkedPages; ++p) {
    std::vector<H> links;
    for (int k = 0; k < perPage; ++k) {
      // The same name is the key in the tree and the target in the link's action, so each link
      // resolves through the name tree.
      const std::string name = "dest." + std::to_string(p) + "." + std::to_string(k);
      H value = H::newDictionary();
      // Each destination on another page, as an index's or a cross-reference's links go.
      value.replaceKey("/D",
                       H::newArray(std::vector<H>{pdf.Page((p * 7 + k * 131 + 1) % kLinkedPages), H::newName("/XYZ"),
                                                  H::newInteger(72), H::newInteger(720 - 60 * k), H::newNull()}));
      tree.emplace_back(name, pdf.Indirect(value));
      H link = H::parse("<< /Type /Annot /Subtype /Link /Border [0 0 0] /A << /S /GoTo >> >>");
      // Links are 12 units high and 60 apart: k = 0 spans 700 to 712 and k = 9 spans 160 to 172.
      link.replaceKey("/Rect", H::newArray(std::vector<H>{H::newInteger(72), H::newInteger(700 - 60 * k),
                                                          H::newInteger(300), H::newInteger(712 - 60 * k)}));
      // getKey returns a handle to the link's own /A dictionary, so the change reaches the link
      // without putting /A back.
      link.getKey("/A").replaceKey("/D", sheafpdfgen::Bytes(name));
      links.push_back(pdf.Indirect(link));
    }
    pdf.Page(p).replaceKey("/Annots", H::newArray(links));
  }
  for (int part = 0; part < 10; ++part) {
    const int item = pdf.AddBookmark(-1, "Part " + std::to_string(part + 1));
    // These ten bookmarks carry explicit destinations, at page indexes 0, 1000 and so on to 9000,
    // and need no name lookup.
    pdf.Bookmark(item).replaceKey("/Dest",
                                  H::newArray(std::vector<H>{pdf.Page(part * kLinkedPages / 10), H::newName("/Fit")}));
  }
  pdf.SetNameTree(std::move(tree), 32);
  sheafpdfgen::WriteOptions options;
  options.objectStreams = true;
  pdf.Write(path, options);
}

void WriteManyLabels(const std::string& path) {
  const std::string plain = path + ".plain.pdf";
  {
    sheafpdfgen::PdfBuilder pdf(kLabelledPages, 10);
    const int item = pdf.AddBookmark(-1, "All");
    pdf.Bookmark(item).replaceKey("/Dest", H::newArray(std::vector<H>{pdf.Page(0), H::newName("/Fit")}));
    pdf.Write(plain);
  }
  // The tree is appended as an incremental update: a million dictionaries
  // built as objects here would cost the very memory the case measures.
  QPDF base;
  base.processFile(plain.c_str());
  const QPDFObjGen rootId = base.getTrailer().getKey("/Root").getObjGen();
  // /Size is one more than the highest object number, so it is the first free number and becomes
  // that of the label tree.
  const int size = int(base.getTrailer().getKey("/Size").getIntValue());
  // unparseResolved gives the dictionary's text, not a reference to it. The new key goes in before
  // the last >>, which closes the outermost dictionary.
  std::string root = base.getRoot().unparseResolved();
  root.insert(root.rfind(">>"), " /PageLabels " + std::to_string(size) + " 0 R ");
  std::ifstream in(plain, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto startxref = [](const std::string& text) {
    const size_t at = text.rfind("startxref");
    // 9 is the length of startxref; stoull skips the line break before the number.
    return std::stoull(text.substr(at + 9));
  };
  const std::uint64_t previous = startxref(bytes);
  std::string update;
  // The update follows the old bytes directly, so an object's offset is the old size plus what the
  // update holds when that object starts. Each offset must be taken before its object is appended.
  const std::uint64_t rootAt = bytes.size();
  update += std::to_string(rootId.getObj()) + " " + std::to_string(rootId.getGen()) + " obj\n" + root + "\nendobj\n";
  const std::uint64_t labelsAt = bytes.size() + update.size();
  update += std::to_string(size) + " 0 obj\n<< /Nums [";
  static const char* const kStyles[] = {"/D", "/r", "/R", "/a", "/A"};
  // Entry 21, for example, reads 21 << /S /r /P (A-) /St 22 >>. Keys ascend as a number tree
  // requires; those from 1,000 on lie past the document's last page.
  for (int k = 0; k < kLabelEntries; ++k)
    update += std::to_string(k) + " << /S " + kStyles[k % 5] + (k % 3 == 0 ? " /P (A-)" : "") +
              (k % 7 == 0 ? " /St " + std::to_string(k % 50 + 1) : "") + " >>\n";
  update += "] >>\nendobj\n";
  const std::uint64_t xrefAt = bytes.size() + update.size();
  const auto entry = [](std::uint64_t offset) {
    char line[32];
    // A table entry must be exactly 20 bytes, here 10 + 1 + 5 + 1 + 1 and the two-byte ending of
    // space and newline, because readers may find entries by multiplication.
    std::snprintf(line, sizeof line, "%010llu 00000 n \n", (unsigned long long)offset);
    return std::string(line);
  };
  // Two sections of one entry each, since the root and the new object need not have adjacent
  // numbers.
  update += "xref\n" + std::to_string(rootId.getObj()) + " 1\n" + entry(rootAt) + std::to_string(size) + " 1\n" +
            entry(labelsAt);
  // /Prev leads to the old table for all other objects, and /Size grows by one for the added
  // object.
  update += "trailer\n<< /Size " + std::to_string(size + 1) + " /Root " + std::to_string(rootId.getObj()) + " " +
            std::to_string(rootId.getGen()) + " R /Prev " + std::to_string(previous) + " >>\nstartxref\n" +
            std::to_string(xrefAt) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary);
  out << bytes << update;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
  std::filesystem::remove(plain);
}

}  // namespace sheafbench
