/*
 * Builds the bookmark listing and the job summary as JSON values and turns such a value into text.
 * For the listing, MakeListing first joins the bookmark tree's facts with the host's ranges in
 * plain structs, and ListingJson then maps those structs to keys. Page numbers stay counted from 0
 * in the structs and gain one only where they are written. A missing value becomes null, so its
 * key is still there for a script to read.
 */
#include "front/report/json_output.h"

#include <stdexcept>

#include "sheafcast_version.h"

namespace sheafcast {

using nlohmann::json;
using sheafexchange::ViewMove;

namespace {

// "page" and "none" beside the description's names of the relative moves.
const char* MoveName(ViewMove move) {
  if (move == ViewMove::GoToPage) return "page";
  if (move == ViewMove::None) return "none";
  return sheafexchange::NameOf(move);
}

// A page's label beside its number; null when the document labels no page.
json LabelJson(const std::vector<std::string>& labels, std::int32_t page) {
  // The sign is tested before the cast, since a negative page cast to size_t would be huge. A page
  // past the end of labels gives null too, as does any page when labels is empty.
  return page >= 0 && size_t(page) < labels.size() ? json(labels[size_t(page)]) : json(nullptr);
}

json SpanJson(std::int32_t first, std::int32_t last, const std::vector<std::string>& labels) {
  // Both ends are inclusive: first 2 and last 4 are written as 3 and 5, with 3 pages. The braces
  // become an object because each inner pair starts with a string.
  return {{"first", first + 1},
          {"firstLabel", LabelJson(labels, first)},
          {"last", last + 1},
          {"lastLabel", LabelJson(labels, last)},
          {"pages", last - first + 1}};
}

json TextOrNull(const std::string& text) { return text.empty() ? json(nullptr) : json(text); }

}  // namespace

ListedBookmark DescribeBookmark(const std::vector<sheafexchange::BookmarkEntry>& bookmarks,
                                const sheafexchange::BookmarkTree& tree, int index) {
  const sheafexchange::BookmarkEntry& entry = bookmarks[size_t(index)];
  ListedBookmark b;
  b.position = tree.PositionOf(index);
  b.depth = tree.DepthOf(index);
  b.title = entry.title;
  b.move = entry.move;
  // For other moves the entry's page is dropped, so a page number is kept only where it is the
  // target.
  b.page = entry.move == ViewMove::GoToPage ? entry.page : -1;
  return b;
}

Listing MakeListing(const std::string& name, const sheafexchange::DocumentDescription& document,
                    const std::vector<sheafexchange::AloneRange>& alone, const std::vector<int>& shown,
                    bool printingAllowed) {
  // The ranges are looked up by a bookmark's index in the document, not by its place in shown, so
  // one is needed for each bookmark even when few are listed.
  if (alone.size() != document.bookmarks.size())
    throw std::invalid_argument(std::to_string(alone.size()) + " ranges printed alone for " +
                                std::to_string(document.bookmarks.size()) + " bookmarks");
  const sheafexchange::BookmarkTree tree(document.bookmarks);
  Listing listing{name, document.pages, printingAllowed, {}, document.labels};
  for (int i : shown) {
    ListedBookmark b = DescribeBookmark(document.bookmarks, tree, i);
    const sheafexchange::AloneRange& a = alone[size_t(i)];
    if (a.first >= 0) b.alone = PageSpan{a.first, a.last};
    listing.bookmarks.push_back(std::move(b));
  }
  return listing;
}

json ListingJson(const Listing& listing) {
  json bookmarks = json::array();
  for (const ListedBookmark& b : listing.bookmarks) {
    // A GoToPage bookmark without a page is written as view "none" with a null page and label;
    // otherwise its -1 would come out as page 0.
    const ViewMove move = b.move == ViewMove::GoToPage && b.page < 0 ? ViewMove::None : b.move;
    bookmarks.push_back({{"position", b.position},
                         {"depth", b.depth},
                         {"title", b.title},
                         {"page", move == ViewMove::GoToPage ? json(b.page + 1) : json(nullptr)},
                         {"label", move == ViewMove::GoToPage ? LabelJson(listing.labels, b.page) : json(nullptr)},
                         {"view", MoveName(move)},
                         {"alone", b.alone ? SpanJson(b.alone->first, b.alone->last, listing.labels) : json(nullptr)}});
  }
  return {{"version", kJsonVersion},
          {"sheafcast", SHEAFCAST_VERSION},
          {"document", listing.document},
          {"pages", listing.pages},
          {"printingAllowed", listing.printingAllowed},
          {"bookmarks", std::move(bookmarks)}};
}

json JobSummaryJson(const JobSummary& summary) {
  json jobs = json::array();
  for (size_t k = 0; k < summary.jobs.size(); ++k) {
    const SummaryJob& j = summary.jobs[k];
    // The span supplies the object with its page keys; the job's own keys are added to it.
    json job = SpanJson(j.first, j.last, summary.labels);
    job["number"] = k + 1;
    job["file"] = TextOrNull(j.file);
    job["request"] = TextOrNull(j.request);
    job["bookmark"] =
        j.bookmark ? json{{"position", j.bookmark->position}, {"title", j.bookmark->title}} : json(nullptr);
    jobs.push_back(std::move(job));
  }
  return {{"version", kJsonVersion},
          {"sheafcast", SHEAFCAST_VERSION},
          {"document", summary.document},
          {"dryRun", summary.dryRun},
          {"folder", TextOrNull(summary.folder)},
          {"printer", TextOrNull(summary.printer)},
          {"dialog", TextOrNull(summary.dialog)},
          {"answer", summary.answer},
          {"alerts", summary.alerts},
          {"summary", TextOrNull(summary.selectionSummary)},
          {"jobs", std::move(jobs)}};
}

std::string DumpJson(const json& document) {
  // The first three arguments set the indent, its character and unescaped non-ASCII text; they are
  // spelled out to reach the error handler, whose default throws on bad UTF-8.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace sheafcast
