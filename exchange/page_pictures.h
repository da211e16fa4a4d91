// How the viewer window gets pictures of pages, stated once for both sides:
// the window (sheafhost.exe --window, under Wine) and the front on Linux,
// which renders them (pdftoppm) on request. Plain C++, no Windows headers.
//
//   1. The front gives the host --pages-dir DIR, a Windows path of a folder
//      it serves (for example Z:\tmp\sheafcast-pages-1234).
//   2. When the window needs page N (numbered from 1) it looks for
//      DIR\page-N.bmp. When that is missing it writes the line "render N"
//      (ended by "\n" alone) to its standard output, once while it waits for it, and shows the page number
//      meanwhile, looking for the file again every kPicturePollMs.
//   3. The front answers by writing DIR/page-N.bmp: a Windows bitmap file
//      (BITMAPFILEHEADER + BITMAPINFOHEADER, 24 bits per pixel, no
//      compression; BitmapFromPixmap below makes one of what
//      `pdftoppm -f N -l N -singlefile` writes), under another name in DIR
//      and then renamed into place, so the window never reads half a file. Any size; the window
//      scales it to fit. A page it cannot render it leaves unanswered: the
//      window keeps showing the number.
//   4. A file once there is never changed by the front. The window keeps a
//      bounded number of pictures: it deletes the least recently used one
//      from DIR and, when it wants that page again, asks for it again with
//      another "render N", which the front answers as the first time. The
//      front removes DIR when the host has ended.
// Without --pages-dir the window asks for nothing and shows page numbers.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace sheafexchange {

constexpr char kRenderRequest[] = "render";
constexpr unsigned kPicturePollMs = 150;
constexpr long kMaxPictureSide = 16384;  // pixels; a page at 600 dpi fits

inline std::string PictureFileName(int page) { return "page-" + std::to_string(page) + ".bmp"; }

inline std::string RenderRequestLine(int page) { return std::string(kRenderRequest) + " " + std::to_string(page); }

// The page a "render N" line asks for, or 0 when the line is no such request.
// A line end left on it ("\r") is no part of it.
inline int ParseRenderRequest(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  const std::string head = std::string(kRenderRequest) + " ";
  if (line.compare(0, head.size(), head) != 0 || line.size() == head.size()) return 0;
  for (size_t i = head.size(); i < line.size(); ++i)
    if (line[i] < '0' || line[i] > '9' || i - head.size() > 8) return 0;
  return std::atoi(line.c_str() + head.size());
}

// A Windows bitmap file (24 bits, rows bottom up) of a binary portable
// pixmap ("P6", 8 bits a sample), as pdftoppm writes a page. Throws
// std::invalid_argument for anything else.
inline std::string BitmapFromPixmap(const std::string& ppm) {
  size_t at = 0;
  auto field = [&]() -> long {
    for (;;) {  // white space and comments before each header field
      while (at < ppm.size() && std::string(" \t\r\n").find(ppm[at]) != std::string::npos) ++at;
      if (at < ppm.size() && ppm[at] == '#') {
        while (at < ppm.size() && ppm[at] != '\n') ++at;
        continue;
      }
      break;
    }
    long value = 0;
    const size_t start = at;
    while (at < ppm.size() && ppm[at] >= '0' && ppm[at] <= '9' && at - start < 7)
      value = value * 10 + (ppm[at++] - '0');
    if (at == start) throw std::invalid_argument("not a pixmap header");
    return value;
  };
  if (ppm.compare(0, 2, "P6") != 0) throw std::invalid_argument("not a binary pixmap (P6)");
  at = 2;
  const long width = field(), height = field(), maxval = field();
  if (width <= 0 || height <= 0 || maxval != 255) throw std::invalid_argument("not an 8-bit pixmap");
  if (width > kMaxPictureSide || height > kMaxPictureSide) throw std::invalid_argument("a pixmap too large");
  ++at;  // the single white space before the samples
  if (ppm.size() < at || (ppm.size() - at) / 3 / size_t(width) < size_t(height))
    throw std::invalid_argument("a pixmap cut short");
  const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
  const size_t size = 54 + stride * size_t(height);
  std::string bmp(size, '\0');
  auto put = [&](size_t offset, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bmp[offset + size_t(i)] = char((value >> (8 * i)) & 0xFF);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put(2, std::uint32_t(size), 4);
  put(10, 54, 4);  // where the pixels start
  put(14, 40, 4);  // BITMAPINFOHEADER
  put(18, std::uint32_t(width), 4);
  put(22, std::uint32_t(height), 4);  // positive: bottom up
  put(26, 1, 2);                      // planes
  put(28, 24, 2);                     // bits per pixel; no compression, the rest zero
  put(34, std::uint32_t(stride * size_t(height)), 4);
  for (long y = 0; y < height; ++y) {
    const char* row = ppm.data() + at + size_t(y) * size_t(width) * 3;
    char* out = &bmp[54 + size_t(height - 1 - y) * stride];
    for (long x = 0; x < width; ++x) {  // RGB to BGR
      out[x * 3] = row[x * 3 + 2];
      out[x * 3 + 1] = row[x * 3 + 1];
      out[x * 3 + 2] = row[x * 3];
    }
  }
  return bmp;
}

}  // namespace sheafexchange
