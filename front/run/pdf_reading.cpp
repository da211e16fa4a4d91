/*
 * Opens a PDF through sheafpdf and turns what goes wrong into a Failure that starts with the shown
 * name. OpenPdf checks the path, parses the file, then fills an OpenedPdf with page count,
 * bookmarks and labels. When that result is destroyed, its document moves to a list that lives
 * until exit.
 */
#include "front/run/pdf_reading.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <vector>

#include "exchange/printable.h"
#include "front/run/failure.h"

namespace sheafcast {

void LeaveToTheExit(std::unique_ptr<sheafpdf::PdfDocument> pdf) {
  // The vector is itself never deleted, so no static destructor takes the documents apart at exit.
  // There is no lock around it.
  static std::vector<sheafpdf::PdfDocument*>* const kept = new std::vector<sheafpdf::PdfDocument*>;
  if (pdf) kept->push_back(pdf.release());
}

// A moved-from OpenedPdf holds a null pointer, which LeaveToTheExit skips.
OpenedPdf::~OpenedPdf() { LeaveToTheExit(std::move(pdf)); }

OpenedPdf OpenPdf(const std::string& file, const std::string& password, bool quiet, const std::string& shownName) {
  const std::string& path = shownName.empty() ? file : shownName;
  struct stat st;
  if (stat(file.c_str(), &st) != 0) {
    if (errno == ENOENT) throw Failure(path + ": no such file");
    throw Failure(path + ": cannot read it (" + std::strerror(errno) + ")");
  }
  if (!S_ISREG(st.st_mode)) throw Failure(path + ": not a file");

  const sheafpdf::WarningSink warn = [&path, quiet](const std::string& line) {
    if (!quiet) std::cerr << "sheafcast: " << sheafexchange::Printable(path + ": " + line) << std::endl;
  };
  // Declared outside the try, so a document already parsed when a later step throws is also left
  // to the exit.
  OpenedPdf opened;
  try {
    opened.pdf = std::make_unique<sheafpdf::PdfDocument>(file, warn, password);
    opened.description.pages = opened.pdf->PageCount();
    opened.printingAllowed = opened.pdf->PrintingAllowed();
    if (opened.description.pages == 0) throw Failure(path + ": the PDF has no pages");
    opened.description.bookmarks = opened.pdf->ReadBookmarks(warn);
    opened.description.labels = opened.pdf->ReadPageLabels(warn);
  } catch (const sheafpdf::PasswordNeeded& e) {
    throw PasswordRefused(path + ": " + e.what());
  } catch (const sheafpdf::PdfError& e) {
    throw Failure(path + ": " + e.what());
  }
  return opened;
}

std::string WhyOnlyForViewing(const OpenedPdf& opened) {
  // Missing bookmarks are reported first, even when printing is forbidden too.
  if (opened.description.bookmarks.empty()) return "the PDF has no bookmarks";
  if (!opened.printingAllowed) return "printing is not allowed for this document";
  return "";
}

}  // namespace sheafcast
