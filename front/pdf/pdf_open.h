// Reading a file's bytes once and opening them with libqpdf, with the
// library's failures said in one line.
#pragma once

#include <qpdf/QPDF.hh>
#include <string>

namespace sheafpdf {

// The whole file. Throws PdfError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Opens the bytes (which must outlive `pdf`) with the empty user password,
// the library's warnings kept from stderr. Throws PdfError: not a PDF,
// damaged beyond repair, a password needed.
void OpenFromMemory(QPDF& pdf, const std::string& bytes, const std::string& description);

// The first of the library's warnings since the last call, without the file
// name, or "" when there were none; clears them.
std::string TakeLibraryWarnings(QPDF& pdf, size_t* count = nullptr);

}  // namespace sheafpdf
