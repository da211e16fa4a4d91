// Opening a file with libqpdf, read through the file (never held whole),
// with the library's failures said in one line.
#pragma once

#include <memory>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <string>

namespace sheafpdf {

// Opens the file with `password` (empty: the empty user password), the
// library's warnings kept from stderr, and checks its page tree before the
// library walks it. Throws PdfError: cannot be read, not a PDF, damaged
// beyond repair, a page tree nested too deep; PasswordNeeded. Gives what
// the library reads the file from, for reading big trees token by token.
std::shared_ptr<InputSource> OpenFile(QPDF& pdf, const std::string& path, const std::string& password = "");

// Opens the file as OpenFile does, but reads only its cross-reference table,
// trailer and catalog: the other objects are read when asked for. For a
// file of our own, whose structure alone is to be checked.
void OpenStructure(QPDF& pdf, const std::string& path, const std::string& password = "");

// The first of the library's warnings since the last call, without the file
// name, or "" when there were none; clears them.
std::string TakeLibraryWarnings(QPDF& pdf, size_t* count = nullptr);

}  // namespace sheafpdf
