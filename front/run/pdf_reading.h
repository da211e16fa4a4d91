// The PDF file as the host needs it: opened once, its page count and bookmark
// tree in a document description, and whether it may be printed.
#pragma once

#include <memory>
#include <string>

#include "exchange/document_description.h"
#include "front/pdf/pdf_document.h"
#include "front/run/failure.h"

namespace sheafcast {

struct OpenedPdf {
  OpenedPdf() = default;
  OpenedPdf(OpenedPdf&&) = default;
  OpenedPdf& operator=(OpenedPdf&&) = default;
  // Leaves the parsed document to the program's exit (LeaveToTheExit).
  ~OpenedPdf();

  std::unique_ptr<sheafpdf::PdfDocument> pdf;
  sheafexchange::DocumentDescription description;  // without a selection or title
  bool printingAllowed = true;
};

// The file is encrypted and the password given (empty: none) does not open it.
struct PasswordRefused : Failure {
  using Failure::Failure;
};

// Throws Failure ("FILE: why") for a file that is missing, not a file, not a
// PDF it can read or without pages; PasswordRefused. A PDF without bookmarks
// opens (WhyOnlyForViewing says so).
// `password`: the user or owner password of an encrypted file. Warnings (a
// recovered damaged file) go to stderr, one line each, unless `quiet`.
// `shownName` names the file in messages (the path when empty).
OpenedPdf OpenPdf(const std::string& path, const std::string& password = "", bool quiet = false,
                  const std::string& shownName = "");

// Why the document can be viewed but not printed with the plug-in (it has no
// bookmarks to select, or forbids printing); "" when it can be printed.
std::string WhyOnlyForViewing(const OpenedPdf& opened);

// Taking a big manual's parsed object graph apart costs about a third of
// reading it, on every way out, and the end of the process frees it at
// once: the document is kept, still reachable (a leak checker does not count
// it), until the program exits. Its file is only read; whatever the run
// wrote (jobs, staging, lock, temporary files) is closed and removed by its
// own owners as before.
void LeaveToTheExit(std::unique_ptr<sheafpdf::PdfDocument> pdf);

}  // namespace sheafcast
