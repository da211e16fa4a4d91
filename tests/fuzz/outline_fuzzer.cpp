// The outline and destination reader: any file's bookmark tree, each
// entry's action resolved, read as the front reads it before the host
// starts; then the document description the front would write from it
// must read back on the host's side.
#include <sstream>

#include "exchange/document_description.h"
#include "front/pdf/pdf_document.h"
#include "fuzz_pdf_input.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sheaffuzz::PdfInput input(data, size);
  const sheafpdf::WarningSink ignore = [](const std::string&) {};
  sheafexchange::DocumentDescription description;
  try {
    sheafpdf::PdfDocument document(input.Path(), ignore);
    description.pages = document.PageCount();
    description.bookmarks = document.ReadBookmarks(ignore);
  } catch (const sheafpdf::PdfError&) {
    return 0;  // refused in one line, as the front says it
  }
  const auto& bookmarks = description.bookmarks;
  for (std::size_t i = 0; i < bookmarks.size(); ++i) {
    FUZZ_CHECK(bookmarks[i].parent >= -1 && bookmarks[i].parent < int(i));
    if (bookmarks[i].move == sheafexchange::ViewMove::GoToPage)
      FUZZ_CHECK(bookmarks[i].page >= 0 && bookmarks[i].page < description.pages);
  }
  std::istringstream json(sheafexchange::ToJson(description));
  const sheafexchange::DocumentDescription read = sheafexchange::ParseDocumentDescription(json);
  FUZZ_CHECK(read.bookmarks.size() == bookmarks.size());
  for (std::size_t i = 0; i < bookmarks.size(); ++i) {
    FUZZ_CHECK(read.bookmarks[i].title == bookmarks[i].title);
    FUZZ_CHECK(read.bookmarks[i].parent == bookmarks[i].parent);
    FUZZ_CHECK(read.bookmarks[i].move == bookmarks[i].move);
  }
  return 0;
}
