// The document sheafhost.exe opens: a document description (see
// exchange/document_description.h) read from a file and opened in the
// viewer model, entry i becoming bookmark i. Text is UTF-8 throughout (the
// command line reaches a program under Wine in the ANSI code page, so titles
// that are not ASCII are best selected through the file).
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>

#include "exchange/bookmark_tree.h"
#include "exchange/document_description.h"
#include "sheafhost/lib/viewer_model.h"

namespace sheafhost {

struct DocumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the description at `path`. Throws DocumentError with a one-line reason.
sheafexchange::DocumentDescription ReadDocumentFile(const std::string& path);

// Opens the described document in the viewer as the active one.
void OpenDocument(ViewerModel& viewer, const sheafexchange::DocumentDescription& description);

// The tree, one bookmark a line in the pane's order: position, title (made
// printable), where its action leads (pages numbered from 1). No recursion.
void ListBookmarks(const sheafexchange::DocumentDescription& description, std::ostream& out);

}  // namespace sheafhost
