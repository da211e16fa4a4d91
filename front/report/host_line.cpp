/*
 * Makes a host line printable and cuts a long one on a character boundary, stating how many
 * characters were left out.
 */
#include "front/report/host_line.h"

#include "exchange/printable.h"

namespace sheafcast {

std::string ShownHostLine(const std::string& line) {
  std::string printable = sheafexchange::Printable(line);
  // Counted in code points: a UTF-8 continuation byte (10xxxxxx) starts none.
  size_t characters = 0, cut = printable.size();
  for (size_t i = 0; i < printable.size(); ++i) {
    if ((static_cast<unsigned char>(printable[i]) & 0xC0) == 0x80) continue;
    // With 205 characters, cut is the byte where the 201st starts, and the suffix says 5 more.
    if (characters == kHostLineShown) cut = i;
    ++characters;
  }
  if (characters <= kHostLineShown) return printable;
  std::string shown = printable.substr(0, cut);
  shown.append(" ... (").append(std::to_string(characters - kHostLineShown)).append(" more characters)");
  return shown;
}

}  // namespace sheafcast
