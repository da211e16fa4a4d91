/*
 * Builds a PDF in which every page draws one image of its own but refers to one resource
 * dictionary holding all the images. Noise fills the images, the pages and their contents are
 * wired to them by number, and top-level bookmarks are spread evenly over the pages before the
 * file is written.
 */
#include "bench_fixtures.h"

#include <cstdint>

#include "destination_kinds.h"
#include "pdf_builder.h"

namespace sheafpdfgen {

namespace {

using H = QPDFObjectHandle;

constexpr int kPages = 200;
constexpr int kPagesPerPart = 10;
constexpr int kImageWidth = 96, kImageHeight = 108;  // RGB: 31,104 bytes

// Noise, so that no writer's compression makes the images smaller.
std::string NoiseImage(std::uint32_t seed) {
  std::string bytes(size_t(kImageWidth) * kImageHeight * 3, '\0');
  // The multiplier is odd, so different seeds start from different values and no two images share
  // a start. The same seed gives the same bytes on every run.
  std::uint32_t x = seed * 2654435761u + 1;
  for (char& b : bytes) {
    x = x * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat after few steps.
    b = char(x >> 24);
  }
  return bytes;
}

}  // namespace

void WriteSharedResources(const std::string& path) {
  PdfBuilder pdf(kPages, 10);
  H xobjects = H::newDictionary();
  for (int i = 0; i < kPages; ++i) {
    H image = H::newStream(&pdf.Pdf(), NoiseImage(std::uint32_t(i)));
    H dict = image.getDict();
    dict.replaceKey("/Type", H::newName("/XObject"));
    dict.replaceKey("/Subtype", H::newName("/Image"));
    dict.replaceKey("/Width", H::newInteger(kImageWidth));
    dict.replaceKey("/Height", H::newInteger(kImageHeight));
    dict.replaceKey("/ColorSpace", H::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", H::newInteger(8));
    xobjects.replaceKey("/Im" + std::to_string(i + 1), image);
  }
  H fonts = H::newDictionary();
  fonts.replaceKey("/F1", pdf.Font());
  // Being indirect, the dictionary is stored once and each page holds a reference to it.
  H shared = pdf.Indirect(H::newDictionary());
  shared.replaceKey("/Font", fonts);
  shared.replaceKey("/XObject", xobjects);
  for (int i = 0; i < kPages; ++i) {
    const std::string n = std::to_string(i + 1);
    pdf.Page(i).replaceKey("/Resources", shared);
    // The image is scaled to 288 by 324 points, three times its 96 by 108 pixels, so its shape is
    // kept.
    pdf.Page(i).replaceKey("/Contents", H::newStream(&pdf.Pdf(), "BT /F1 36 Tf 72 700 Td (Page " + n +
                                                                     ") Tj ET\nq 288 0 0 324 162 300 cm /Im" + n +
                                                                     " Do Q\n"));
  }
  // Stays empty, since PageObject writes straight into the bookmark; so there is nothing to write
  // into the file from it.
  NamedDestinations names;
  for (int part = 0; part < kPages / kPagesPerPart; ++part)
    ApplyDestination(pdf, pdf.AddBookmark(-1, "Part " + std::to_string(part + 1)), DestKind::PageObject,
                     part * kPagesPerPart, names);
  pdf.Write(path);
}

}  // namespace sheafpdfgen
