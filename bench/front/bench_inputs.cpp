#include "bench_inputs.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "destination_kinds.h"
#include "fixtures.h"
#include "pdf_builder.h"

namespace sheafbench {

namespace {

using H = QPDFObjectHandle;
constexpr int kSharedPages = 200, kPagesPerPart = 10;
constexpr size_t kImageBytes = 31 * 1024;
constexpr std::uint64_t kHole = 2200ull * 1000 * 1000;

}  // namespace

void WriteSharedResourceParts(const std::string& path) {
  const std::string plain = path + ".plain.pdf";
  sheafpdfgen::WriteSharedResources(plain, kSharedPages, kImageBytes);
  {
    QPDF pdf;
    pdf.processFile(plain.c_str());
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    H outlines = pdf.makeIndirectObject(H::parse("<< /Type /Outlines >>"));
    std::vector<H> items;
    for (int part = 0; part < kSharedPages / kPagesPerPart; ++part) {
      H item = pdf.makeIndirectObject(H::newDictionary());
      item.replaceKey("/Title", H::newString("Part " + std::to_string(part + 1)));
      item.replaceKey("/Parent", outlines);
      item.replaceKey("/Dest", H::newArray(std::vector<H>{pages.at(size_t(part * kPagesPerPart)).getObjectHandle(),
                                                          H::newName("/Fit")}));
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
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
  }
  std::filesystem::remove(plain);
}

void WriteSparseWithBookmarks(const std::string& path) {
  sheafpdfgen::PdfBuilder sound(10);
  sheafpdfgen::NamedDestinations names;
  for (int page : {0, 5})
    sheafpdfgen::ApplyDestination(sound, sound.AddBookmark(-1, "Part " + std::to_string(page + 1)),
                                  sheafpdfgen::DestKind::PageObject, page, names);
  const std::string bytes = sound.WriteToMemory();  // a plain cross-reference table
  // The hole goes before the table: the objects keep their offsets, startxref moves.
  const size_t table = bytes.rfind("\nxref\n") + 1;
  const size_t at = bytes.rfind("startxref\n");
  if (table == 0 || at == std::string::npos || at < table) throw std::runtime_error("no cross-reference table");
  const std::string tail = bytes.substr(table, at - table) + "startxref\n" + std::to_string(table + kHole) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(table));
  out.seekp(std::streamoff(table + kHole));  // past the end: a hole, not bytes on disk
  out.write(tail.data(), std::streamsize(tail.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sheafbench
