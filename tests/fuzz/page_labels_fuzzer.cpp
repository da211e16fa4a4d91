// The page-label reader: any file's /PageLabels number tree, read into one
// label per page or none (with a warning); the labels must then go to the
// host in a description that reads back.
#include <sstream>

#include "exchange/document_description.h"
#include "front/pdf/pdf_document.h"
#include "fuzz_pdf_input.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sheaffuzz::PdfInput input(data, size);
  int warnings = 0;
  const sheafpdf::WarningSink count = [&warnings](const std::string&) { ++warnings; };
  sheafexchange::DocumentDescription description;
  try {
    sheafpdf::PdfDocument document(input.Path(), nullptr);
    description.pages = document.PageCount();
    description.labels = document.ReadPageLabels(count);
  } catch (const sheafpdf::PdfError&) {
    return 0;
  }
  const auto& labels = description.labels;
  FUZZ_CHECK(labels.empty() || labels.size() == std::size_t(description.pages));
  FUZZ_CHECK(warnings <= 1);
  for (const std::string& label : labels) FUZZ_CHECK(label.size() <= 64);
  std::istringstream json(sheafexchange::ToJson(description));
  FUZZ_CHECK(sheafexchange::ParseDocumentDescription(json).labels == labels);
  return 0;
}
