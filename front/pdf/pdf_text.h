// PDF text strings (bookmark titles) as UTF-8.
#pragma once

#include <string>

namespace sheafpdf {

// Decodes the string's bytes as the file marks them: UTF-16 with a big- or
// little-endian byte order mark, UTF-8 with its mark, else PDFDocEncoding.
// The result is always valid UTF-8 (bad sequences become U+FFFD); control
// characters are kept as they are.
std::string TextStringToUtf8(const std::string& bytes);

}  // namespace sheafpdf
