// UTF-8 as the titles of a document carry it: read into code points with
// every malformed byte replaced, and written back.
#pragma once

#include <string>

namespace sheafchoose {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// The code points of `text`. A byte that does not start a whole, shortest-form
// sequence of a scalar value (no surrogates, nothing beyond U+10FFFF) becomes
// one U+FFFD, and decoding goes on with the next byte.
std::u32string DecodeUtf8(const std::string& text);

// Code points that are not scalar values are written as U+FFFD.
std::string EncodeUtf8(const std::u32string& text);
void AppendUtf8(char32_t c, std::string& out);

}  // namespace sheafchoose
