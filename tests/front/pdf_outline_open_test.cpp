// Branches open or closed as the document keeps them: an outline item's
// /Count is positive for an open branch, negative for a closed one. The
// document description carries it to the host (missing: open).
#include <gtest/gtest.h>

#include <sstream>

#include "exchange/document_description.h"
#include "pdf_fixture_dir.h"
#include "tools/pdfgen/pdf_builder.h"

namespace {

using sheafpdftest::FixtureDir;
using sheafpdftest::Warnings;

TEST(OutlineOpenTest, ANegativeCountIsAClosedBranchAndTheDescriptionCarriesIt) {
  FixtureDir dir;
  sheafpdfgen::PdfBuilder pdf(6);
  const int partI = pdf.AddBookmark(-1, "Part I");
  pdf.AddBookmark(partI, "Chapter 1");
  const int partII = pdf.AddBookmark(-1, "Part II");
  const int chapter2 = pdf.AddBookmark(partII, "Chapter 2");
  pdf.AddBookmark(chapter2, "Section 2.1");
  const int chapter3 = pdf.AddBookmark(partII, "Chapter 3");
  pdf.AddBookmark(chapter3, "Section 3.1");
  pdf.AddBookmark(-1, "Index");
  pdf.LinkOutline();
  // Part II closed, its Chapter 2 open inside it, Chapter 3 closed; a leaf with a count of 0.
  pdf.Bookmark(partII).replaceKey("/Count", QPDFObjectHandle::newInteger(-2));
  pdf.Bookmark(chapter3).replaceKey("/Count", QPDFObjectHandle::newInteger(-1));
  pdf.Bookmark(7).replaceKey("/Count", QPDFObjectHandle::newInteger(0));
  const std::string path = dir.File("branches.pdf");
  pdf.Write(path);

  Warnings warnings;
  sheafpdf::PdfDocument doc(path, warnings.Sink());
  sheafexchange::DocumentDescription d;
  d.pages = 6;
  d.bookmarks = doc.ReadBookmarks(warnings.Sink());
  const std::vector<bool> open = {true, true, false, true, true, false, true, true};
  ASSERT_EQ(d.bookmarks.size(), open.size());
  for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(d.bookmarks[i].open, open[i]) << d.bookmarks[i].title;
  EXPECT_TRUE(warnings.lines.empty());

  // Through the description: only the closed ones are marked, and they come back closed.
  const std::string json = sheafexchange::ToJson(d);
  EXPECT_EQ(json.find("\"open\":true"), std::string::npos) << json;
  std::istringstream in(json);
  const sheafexchange::DocumentDescription back = sheafexchange::ParseDocumentDescription(in);
  ASSERT_EQ(back.bookmarks.size(), open.size());
  for (size_t i = 0; i < open.size(); ++i) EXPECT_EQ(back.bookmarks[i].open, open[i]) << back.bookmarks[i].title;
}

TEST(OutlineOpenTest, AnOpenThatIsNotTrueOrFalseIsRefused) {
  std::istringstream in(R"({"pages": 1, "bookmarks": [{"title": "A", "open": 1}]})");
  EXPECT_THROW(sheafexchange::ParseDocumentDescription(in), sheafexchange::ExchangeError);
}

}  // namespace
