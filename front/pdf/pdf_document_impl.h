// What an open PdfDocument holds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <qpdf/QPDF.hh>
#include <string>

#include "pdf_destinations.h"
#include "pdf_document.h"
#include "pdf_job_writer.h"
#include "pdf_page_labels.h"

namespace sheafpdf {

struct PdfDocument::Impl {
  QPDF pdf;                                           // reads the file as it needs, never the whole of it
  std::shared_ptr<InputSource> file;                  // what it reads from
  std::optional<PageLabelTable> labels;               // read once
  std::unique_ptr<DestinationResolver> destinations;  // made once

  DestinationResolver& Destinations() {
    if (!destinations) destinations = std::make_unique<DestinationResolver>(pdf, file);
    return *destinations;
  }
  std::int32_t pageCount = 0;
  bool printingAllowed = true;
  bool warnedDamage = false;
  JobContent content;
  std::string password;         // what opened it
  PreparedJobSource jobSource;  // once the jobs' writing is prepared
};

// The bookmark tree of an open document (pdf_outline.cpp). Library warnings
// met on the way get one line unless `warnedDamage` says one went already.
std::vector<sheafexchange::BookmarkEntry> ReadOutline(QPDF& pdf, DestinationResolver& destinations, bool& warnedDamage,
                                                      const WarningSink& warn);

}  // namespace sheafpdf
