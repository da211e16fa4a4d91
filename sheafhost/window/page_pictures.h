// How the viewer window gets pictures of pages, stated once for both sides:
// the window (sheafhost.exe --window, under Wine) and the front on Linux,
// which renders them (pdftoppm) on request. Plain C++, no Windows headers.
//
//   1. The front gives the host --pages-dir DIR, a Windows path of a folder
//      it serves (for example Z:\tmp\sheafcast-pages-1234).
//   2. When the window needs page N (numbered from 1) it looks for
//      DIR\page-N.bmp. When that is missing it writes the line "render N"
//      (ended by "\n" alone) to its standard output, once per page, and shows the page number
//      meanwhile, looking for the file again every kPicturePollMs.
//   3. The front answers by writing DIR/page-N.bmp: a Windows bitmap file
//      (BITMAPFILEHEADER + BITMAPINFOHEADER, 24 bits per pixel, no
//      compression), written under another name in DIR and renamed into
//      place, so the window never reads half a file. Any size; the window
//      scales it to fit. A page it cannot render it leaves unanswered: the
//      window keeps showing the number.
//   4. A file once there is never changed; the front removes DIR when the
//      host has ended.
// Without --pages-dir the window asks for nothing and shows page numbers.
#pragma once

#include <cstdlib>
#include <string>

namespace sheafpages {

constexpr char kRenderRequest[] = "render";
constexpr unsigned kPicturePollMs = 150;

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

}  // namespace sheafpages
