// The PDF file as the host needs it: opened once, its page count and bookmark
// tree in a document description, and whether it may be printed.
#pragma once

#include <memory>
#include <string>

#include "exchange/document_description.h"
#include "front/pdf/pdf_document.h"

namespace sheafcast {

struct OpenedPdf {
  std::unique_ptr<sheafpdf::PdfDocument> pdf;
  sheafexchange::DocumentDescription description;  // without a selection or title
  bool printingAllowed = true;
};

// Throws Failure ("FILE: why") for a file that is missing, not a file, not a
// PDF it can read, without pages or without bookmarks. Warnings (a
// recovered damaged file) go to stderr, one line each, unless `quiet`.
// `shownName` names the file in messages (the path when empty).
OpenedPdf OpenPdf(const std::string& path, bool quiet = false, const std::string& shownName = "");

}  // namespace sheafcast
