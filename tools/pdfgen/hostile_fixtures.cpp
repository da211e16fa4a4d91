// Crafted files that once crashed, hung or exhausted the front: page trees
// nested far too deep, a page the library cannot parse, a small file whose
// one shared content stream decodes to 100 MB, a sound PDF padded to
// 2.2 GB by a sparse hole, a stream whose /Length is the largest offset.
#include <qpdf/Pl_Flate.hh>
#include <qpdf/Pl_String.hh>

#include "fixtures.h"
#include "pdf_builder.h"
#include "raw_pdf.h"

namespace sheafpdfgen {
namespace {

using H = QPDFObjectHandle;

const char kFont[] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// A page of `pdf` under `parent` that shows "Page N".
int RawPage(RawPdf& pdf, int parent, int number, int font, const std::string& extra = "") {
  const int content = pdf.Add(StreamObject("BT /F1 36 Tf 72 700 Td (Page " + std::to_string(number) + ") Tj ET"));
  return pdf.Add("<< /Type /Page /Parent " + RawPdf::Ref(parent) +
                 " /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + RawPdf::Ref(font) + " >> >> /Contents " +
                 RawPdf::Ref(content) + extra + " >>");
}

std::string Flate(const std::string& data) {
  std::string out;
  Pl_String sink("flate", nullptr, out);
  Pl_Flate flate("flate", &sink, Pl_Flate::a_deflate);
  flate.write(reinterpret_cast<const unsigned char*>(data.data()), data.size());
  flate.finish();
  return out;
}

}  // namespace

void WriteDeepPageTree(const std::string& path, int levels) {
  RawPdf pdf;
  const int catalog = pdf.Add("");
  const int font = pdf.Add(kFont);
  const int root = pdf.Add("");
  // Nodes 2..levels-1 of the chain, each the only kid of the one above;
  // the first page at the bottom, level `levels`.
  std::vector<int> chain = {root};
  for (int level = 2; level < levels; ++level) chain.push_back(pdf.Add(""));
  const int deepPage = RawPage(pdf, chain.back(), 1, font);
  const int topPage = RawPage(pdf, root, 2, font);
  for (size_t i = 1; i < chain.size(); ++i) {
    const int kid = i + 1 < chain.size() ? chain[i + 1] : deepPage;
    pdf.Set(chain[i],
            "<< /Type /Pages /Parent " + RawPdf::Ref(chain[i - 1]) + " /Kids [" + RawPdf::Ref(kid) + "] /Count 1 >>");
  }
  const int firstKid = chain.size() > 1 ? chain[1] : deepPage;
  pdf.Set(root, "<< /Type /Pages /Kids [" + RawPdf::Ref(firstKid) + " " + RawPdf::Ref(topPage) + "] /Count 2 >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + RawPdf::Ref(root) + " >>");
  pdf.Write(path, catalog);
}

void WriteDamagedPage(const std::string& path) {
  RawPdf pdf;
  const int catalog = pdf.Add("");
  const int font = pdf.Add(kFont);
  const int root = pdf.Add("");
  std::string kids;
  for (int n = 1; n <= 4; ++n) {
    const std::string nested = n == 3 ? " /Deep " + std::string(100000, '[') + std::string(100000, ']') : "";
    kids += RawPdf::Ref(RawPage(pdf, root, n, font, nested)) + " ";
  }
  pdf.Set(root, "<< /Type /Pages /Kids [" + kids + "] /Count 4 >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + RawPdf::Ref(root) + " >>");
  pdf.Write(path, catalog);
}

void WriteSparsePadded(const std::string& path, std::uint64_t padding) {
  RawPdf pdf;
  const int catalog = pdf.Add("");
  const int font = pdf.Add(kFont);
  const int root = pdf.Add("");
  std::string kids;
  for (int n = 1; n <= kSparsePages; ++n) kids += RawPdf::Ref(RawPage(pdf, root, n, font)) + " ";
  pdf.Set(root, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kSparsePages) + " >>");
  pdf.Set(catalog, "<< /Type /Catalog /Pages " + RawPdf::Ref(root) + " >>");
  pdf.Write(path, catalog, padding);
}

void WriteSharedBigContent(const std::string& path) {
  // "q Q" over and over: 100 MB that deflates twice to a few kilobytes.
  std::string once;
  {
    Pl_String sink("inner", nullptr, once);
    Pl_Flate flate("inner", &sink, Pl_Flate::a_deflate);
    const std::string chunk = [] {
      std::string c;
      while (c.size() < (1 << 20)) c += "q Q\n";
      return c;
    }();
    for (std::uint64_t done = 0; done < kBigContentBytes; done += chunk.size())
      flate.write(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
    flate.finish();
  }
  PdfBuilder pdf(kBigContentPages);
  H shared = H::newStream(&pdf.Pdf());
  shared.replaceStreamData(Flate(once), H::parse("[/FlateDecode /FlateDecode]"), H::newNull());
  shared = pdf.Indirect(shared);
  for (int p = 0; p < kBigContentPages; ++p) {
    H page = pdf.Page(p);
    page.replaceKey("/Contents", H::newArray(std::vector<H>{page.getKey("/Contents"), shared}));
  }
  WriteOptions options;
  options.keepStreams = true;
  pdf.Write(path, options);
}

void WriteHugeStreamLength(const std::string& path) {
  WriteBytes(path,
             "%PDF-1.7\n1 0 obj\n<< /Length 9223372036854775807>>stream\nendstream\nendobj\ntrailer<</Root 1 0 R>>\n");
}

}  // namespace sheafpdfgen
