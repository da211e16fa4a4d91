// The --json documents, parsed back.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "exchange/bookmark_tree.h"
#include "front/report/json_output.h"
#include "sheafcast_version.h"

namespace {

using nlohmann::json;
using namespace sheafcast;
using sheafexchange::BookmarkEntry;
using sheafexchange::ViewMove;

// parent is an index into the same list, or -1 at the top level. Pages count from 0, and the
// default of -1 stands for no page, which the JSON gives as null.
BookmarkEntry Entry(std::string title, int parent, ViewMove move, int page = -1) {
  BookmarkEntry e;
  e.title = std::move(title);
  e.parent = parent;
  e.move = move;
  e.page = page;
  return e;
}

TEST(Json, ListingParsesBackWithEveryField) {
  const std::vector<BookmarkEntry> entries = {
      Entry("Übersicht", -1, ViewMove::GoToPage, 0), Entry("Line\nbreak\x1b", 0, ViewMove::NextPage),
      Entry("Web", -1, ViewMove::None), Entry("bad \xFF byte", -1, ViewMove::GoToPage, 19)};
  // The tree supplies what an entry alone does not hold: the second entry has parent 0, so its
  // position is "1.1" and its depth 2.
  const sheafexchange::BookmarkTree tree(entries);
  Listing listing{"my file.pdf", 20, true, {}, {}};
  for (int i = 0; i < int(entries.size()); ++i) listing.bookmarks.push_back(DescribeBookmark(entries, tree, i));
  // Only these two bookmarks get a span, so the others must report "alone" as null. Both ends are
  // zero-based and inclusive: 0 to 11 is given as pages 1 to 12, 12 in all.
  listing.bookmarks[0].alone = PageSpan{0, 11};
  listing.bookmarks[3].alone = PageSpan{19, 19};

  // Going through text and back tests the escaping of the line break and the escape character, and
  // that the stray 0xFF byte becomes U+FFFD; by default the library's dump throws on invalid
  // UTF-8.
  const json doc = json::parse(DumpJson(ListingJson(listing)));
  EXPECT_EQ(doc["version"], 1);
  EXPECT_EQ(doc["sheafcast"], SHEAFCAST_VERSION);
  EXPECT_EQ(doc["document"], "my file.pdf");
  EXPECT_EQ(doc["pages"], 20);
  EXPECT_EQ(doc["printingAllowed"], true);
  ASSERT_EQ(doc["bookmarks"].size(), 4u);
  const json& first = doc["bookmarks"][0];
  // The whole object is compared, so a key that is missing or added fails as well as a wrong
  // value.
  EXPECT_EQ(first, json::parse(R"({"position": "1", "depth": 1, "title": "Übersicht", "page": 1, "label": null,
                                   "view": "page", "alone": {"first": 1, "firstLabel": null, "last": 12,
                                   "lastLabel": null, "pages": 12}})"));
  const json& second = doc["bookmarks"][1];
  EXPECT_EQ(second["position"], "1.1");
  EXPECT_EQ(second["depth"], 2);
  EXPECT_EQ(second["title"], "Line\nbreak\x1b");
  EXPECT_TRUE(second["page"].is_null());
  EXPECT_EQ(second["view"], "NextPage");
  EXPECT_TRUE(second["alone"].is_null());
  EXPECT_EQ(doc["bookmarks"][2]["view"], "none");
  EXPECT_TRUE(doc["bookmarks"][2]["page"].is_null());
  EXPECT_EQ(doc["bookmarks"][3]["title"], "bad \uFFFD byte");
  EXPECT_EQ(doc["bookmarks"][3]["page"], 20);
}

// The ranges run parallel to all the document's bookmarks, while {1, 2} picks the ones to list.
// Positions still come from the full tree, so "A1" is "1.1" although "A" is not listed. Its range
// {2, 8} becomes pages 3 to 9, 7 in all, and {-1, -1} becomes null.
TEST(Json, ListingOfTheShownBookmarksWithTheHostsRanges) {
  sheafexchange::DocumentDescription document;
  document.pages = 9;
  document.bookmarks = {Entry("A", -1, ViewMove::GoToPage, 0), Entry("A1", 0, ViewMove::GoToPage, 2),
                        Entry("B", -1, ViewMove::None)};
  const std::vector<sheafexchange::AloneRange> alone = {{0, 8}, {2, 8}, {-1, -1}};
  const json doc = ListingJson(MakeListing("d.pdf", document, alone, {1, 2}, false));
  EXPECT_EQ(doc["printingAllowed"], false);
  ASSERT_EQ(doc["bookmarks"].size(), 2u);
  EXPECT_EQ(doc["bookmarks"][0]["position"], "1.1");
  EXPECT_EQ(doc["bookmarks"][0]["alone"],
            json::parse(R"({"first": 3, "firstLabel": null, "last": 9, "lastLabel": null, "pages": 7})"));
  EXPECT_EQ(doc["bookmarks"][1]["position"], "2");
  EXPECT_TRUE(doc["bookmarks"][1]["alone"].is_null());
  // One range for three bookmarks is refused even though the only bookmark asked for, 0, has one:
  // the counts must match.
  EXPECT_THROW(MakeListing("d.pdf", document, {{0, 8}}, {0}, true), std::invalid_argument);
}

TEST(Json, JobSummaryParsesBack) {
  JobSummary files;
  files.document = "report.pdf";
  files.folder = "jobs";
  files.dialog = "You are about to print pages attached 2 selected bookmarks.";
  files.answer = "OK";
  // A job holds its first and last page, file, request and bookmark. The empty request comes out
  // as null, and so does the absent bookmark of the second job.
  files.jobs = {{0, 11, "jobs/001-Part I.pdf", "", JobBookmark{"1", "Part I"}},
                {15, 19, "jobs/002-Appendix.pdf", "", std::nullopt}};
  const json doc = json::parse(DumpJson(JobSummaryJson(files)));
  // The raw string closes and opens again around SHEAFCAST_VERSION, so that the compiler joins the
  // macro's literal into the expected text.
  EXPECT_EQ(doc, json::parse(R"({
    "version": 1, "sheafcast": ")" SHEAFCAST_VERSION
                             R"(", "document": "report.pdf", "dryRun": false, "folder": "jobs", "printer": null,
    "dialog": "You are about to print pages attached 2 selected bookmarks.", "answer": "OK", "alerts": [],
    "summary": null, "jobs": [
      {"number": 1, "first": 1, "firstLabel": null, "last": 12, "lastLabel": null, "pages": 12, "file": "jobs/001-Part I.pdf", "request": null,
       "bookmark": {"position": "1", "title": "Part I"}},
      {"number": 2, "first": 16, "firstLabel": null, "last": 20, "lastLabel": null, "pages": 5, "file": "jobs/002-Appendix.pdf", "request": null,
       "bookmark": null}]})"));

  // The folder, dialog and answer are left at their defaults: the first two come out as null, but
  // the answer as "none".
  JobSummary printed;
  printed.document = "report.pdf";
  printed.printer = "Office";
  printed.dryRun = true;
  printed.alerts = {"Please select bookmarks to print"};
  // First and last page are the same, which counts as one page, not zero.
  printed.jobs = {{4, 4, "", "", JobBookmark{"2.1", "\xC0 broken"}}};
  const json dry = json::parse(DumpJson(JobSummaryJson(printed)));
  EXPECT_EQ(dry["dryRun"], true);
  EXPECT_EQ(dry["printer"], "Office");
  EXPECT_TRUE(dry["folder"].is_null());
  EXPECT_TRUE(dry["dialog"].is_null());
  EXPECT_EQ(dry["answer"], "none");
  EXPECT_EQ(dry["alerts"][0], "Please select bookmarks to print");
  EXPECT_EQ(dry["jobs"][0]["pages"], 1);
  EXPECT_TRUE(dry["jobs"][0]["request"].is_null());
  EXPECT_EQ(dry["jobs"][0]["bookmark"]["title"], "\uFFFD broken");
}

TEST(Json, DumpIsOneDocumentEndingInANewline) {
  const std::string text = DumpJson(JobSummaryJson(JobSummary{}));
  EXPECT_EQ(text.back(), '\n');
  // The first line break must directly follow an opening brace, so the output is spread over
  // lines. In compact output "{\n" is not found, npos + 1 wraps to 0, and the check fails.
  EXPECT_EQ(text.find('\n'), text.find("{\n") + 1);
  // The parser rejects anything but whitespace after the first value, so this also shows that the
  // text holds a single document.
  EXPECT_NO_THROW(json::parse(text));
}

}  // namespace
