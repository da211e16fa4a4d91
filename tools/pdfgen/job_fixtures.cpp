// Files for the jobs' writer: pages sharing one big /Resources dictionary,
// and links of every kind to pages inside and outside a job.
#include <algorithm>
#include <cmath>
#include <qpdf/Pl_DCT.hh>
#include <qpdf/Pl_String.hh>

#include "fixtures.h"
#include "pdf_builder.h"

namespace sheafpdfgen {
namespace {

using H = QPDFObjectHandle;

// Bytes that do not compress (a fixed sequence, the same each time).
std::string Noise(size_t n, std::uint32_t seed) {
  std::string s(n, '\0');
  for (char& c : s) {
    seed = seed * 1664525u + 1013904223u;
    c = char(seed >> 24);
  }
  return s;
}

// Grey pixels as a JPEG: image data the library does not decode unless
// asked for everything.
std::string Jpeg(const std::string& grey, int side) {
  std::string out;
  Pl_String sink("jpeg", nullptr, out);
  Pl_DCT dct("jpeg", &sink, JDIMENSION(side), JDIMENSION(side), 1, JCS_GRAYSCALE);
  dct.write(reinterpret_cast<const unsigned char*>(grey.data()), grey.size());
  dct.finish();
  return out;
}

H Link(PdfBuilder& pdf, int slot) {
  const int y = 650 - 60 * slot;
  return pdf.Indirect(H::parse("<< /Type /Annot /Subtype /Link /Border [0 0 1] /Rect [72 " + std::to_string(y) +
                               " 300 " + std::to_string(y + 40) + "] >>"));
}

H Fit(H page) { return H::newArray(std::vector<H>{page, H::newName("/Fit")}); }

}  // namespace

void WriteSharedResources(const std::string& path, int pages, size_t imageBytes) {
  PdfBuilder pdf(pages);
  const int side = std::max(1, int(std::sqrt(double(imageBytes))));
  H images = H::newDictionary();
  for (int p = 0; p < pages; ++p) {
    H image = H::newStream(&pdf.Pdf());
    image.replaceStreamData(Jpeg(Noise(size_t(side) * size_t(side), std::uint32_t(p + 1)), side),
                            H::newName("/DCTDecode"), H::newNull());
    H dict = image.getDict();
    dict.replaceKey("/Type", H::newName("/XObject"));
    dict.replaceKey("/Subtype", H::newName("/Image"));
    dict.replaceKey("/Width", H::newInteger(side));
    dict.replaceKey("/Height", H::newInteger(side));
    dict.replaceKey("/ColorSpace", H::newName("/DeviceGray"));
    dict.replaceKey("/BitsPerComponent", H::newInteger(8));
    images.replaceKey("/Im" + std::to_string(p + 1), pdf.Indirect(image));
  }
  H fonts = H::newDictionary();
  fonts.replaceKey("/F1", pdf.Font());
  H resources = H::newDictionary();
  resources.replaceKey("/Font", fonts);
  resources.replaceKey("/XObject", images);
  resources = pdf.Indirect(resources);
  for (int p = 0; p < pages; ++p) {
    H page = pdf.Page(p);
    page.replaceKey("/Resources", resources);
    const std::string content = "BT /F1 36 Tf 72 700 Td (Page " + std::to_string(p + 1) +
                                ") Tj ET\nq 300 0 0 300 150 250 cm /Im" + std::to_string(p + 1) + " Do Q\n";
    page.replaceKey("/Contents", H::newStream(&pdf.Pdf(), content));
  }
  pdf.Write(path);
}

void WriteNamedLinks(const std::string& path) {
  PdfBuilder pdf(6);
  std::vector<std::pair<std::string, H>> tree;
  H dests = H::newDictionary();
  const auto named = [&](const std::string& name, int page) {
    H value = H::newDictionary();  // as TeX writes them: << /D [page /XYZ ...] >>
    value.replaceKey("/D", H::newArray(std::vector<H>{pdf.Page(page), H::newName("/XYZ"), H::newInteger(72),
                                                      H::newInteger(720), H::newNull()}));
    tree.emplace_back(name, pdf.Indirect(value));
  };
  for (int p = 0; p < 6; ++p) named("page." + std::to_string(p + 1), p);
  dests.replaceKey("/chapter.two", pdf.Indirect(Fit(pdf.Page(4))));

  std::vector<H> first;
  H a = Link(pdf, 0);  // a string in the name tree: page 3
  a.replaceKey("/Dest", Bytes("page.3"));
  H b = Link(pdf, 1);  // GoTo a name of /Dests: page 5
  H goTo = H::parse("<< /S /GoTo /D /chapter.two >>");
  b.replaceKey("/A", goTo);
  H c = Link(pdf, 2);  // explicit: page 6
  c.replaceKey("/Dest", Fit(pdf.Page(5)));
  H d = Link(pdf, 3);  // a page index, as some producers write: page 2
  d.replaceKey("/Dest", Fit(H::newInteger(1)));
  H e = Link(pdf, 4);  // a name that is nowhere
  e.replaceKey("/A", H::parse("<< /S /GoTo /D (no.such.name) >>"));
  H f = Link(pdf, 5);  // a web link, then a GoTo page 6 run after it
  H next = H::parse("<< /S /GoTo >>");
  next.replaceKey("/D", Fit(pdf.Page(5)));
  H uri = H::parse("<< /S /URI /URI (https://example.org/) >>");
  uri.replaceKey("/Next", next);
  f.replaceKey("/A", uri);
  pdf.Page(0).replaceKey("/Annots", H::newArray(std::vector<H>{a, b, c, d, e, f}));
  H back = Link(pdf, 0);  // page 4: GoTo (page.1)
  back.replaceKey("/A", H::parse("<< /S /GoTo /D (page.1) >>"));
  pdf.Page(3).replaceKey("/Annots", H::newArray(std::vector<H>{back}));
  pdf.SetNameTree(std::move(tree), 2);
  pdf.Catalog().replaceKey("/Dests", pdf.Indirect(dests));
  pdf.Write(path);
}

}  // namespace sheafpdfgen
