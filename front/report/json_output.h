// --json: the listing and the job summary as one JSON document each, for
// scripts. The schema is stated here, by the functions that build it; page
// numbers in the output count from 1, as the text output does, while the
// structs hold them from 0, as the rest of the front does.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "exchange/bookmark_tree.h"
#include "exchange/document_description.h"

namespace sheafcast {

// Bumped when a field changes meaning or goes; new fields do not bump it.
constexpr int kJsonVersion = 1;

// Pages counted from 0, both inclusive.
struct PageSpan {
  std::int32_t first = 0, last = 0;
};

struct ListedBookmark {
  std::string position;  // "2.3", as --select takes it
  int depth = 1;         // 1 at the top level
  std::string title;     // UTF-8 as the document has it
  sheafexchange::ViewMove move = sheafexchange::ViewMove::None;
  std::int32_t page = -1;         // for GoToPage
  std::optional<PageSpan> alone;  // what selecting this bookmark alone prints; none: nothing
};

struct Listing {
  std::string document;  // the PDF's name as given on the command line
  std::int32_t pages = 0;
  bool printingAllowed = true;
  std::vector<ListedBookmark> bookmarks;  // in document order
  std::vector<std::string> labels;        // the pages' labels, one per page; empty: none
};

// The tree's facts about bookmark `index` (all but `alone`).
ListedBookmark DescribeBookmark(const std::vector<sheafexchange::BookmarkEntry>& bookmarks,
                                const sheafexchange::BookmarkTree& tree, int index);

// The listing of the bookmarks `shown` (indices in document order, as
// ListedBookmarks gives them); `alone` holds one range per bookmark of the
// document, as the host reports them (first < 0: prints nothing). Throws
// std::invalid_argument when `alone` does not hold one per bookmark.
Listing MakeListing(const std::string& name, const sheafexchange::DocumentDescription& document,
                    const std::vector<sheafexchange::AloneRange>& alone, const std::vector<int>& shown,
                    bool printingAllowed);

// The bookmark that produced a job.
struct JobBookmark {
  std::string position;
  std::string title;
};

struct SummaryJob {
  std::int32_t first = 0, last = 0;     // from 0
  std::string file;                     // the file written (or to be written); empty when printing
  std::string request;                  // the printer's request id; empty when writing or in a dry run
  std::optional<JobBookmark> bookmark;  // none when it is not known
};

struct JobSummary {
  std::string document;
  bool dryRun = false;
  std::string folder;           // where the files went, or empty
  std::string printer;          // the printer, or empty
  std::string dialog;           // the confirmation dialog's text; empty when none showed
  std::string answer = "none";  // "OK", "Cancel", "none"
  std::vector<std::string> alerts;
  std::vector<SummaryJob> jobs;     // in job order; numbered from 1
  std::vector<std::string> labels;  // the pages' labels, one per page; empty: none
  std::string selectionSummary;     // a dry run's one-line summary (exchange/selection_summary.h); else empty
};

nlohmann::json ListingJson(const Listing& listing);
nlohmann::json JobSummaryJson(const JobSummary& summary);

// The document as the front prints it: indented, one newline at the end.
// Text that is not UTF-8 is written with U+FFFD for each bad byte instead of
// throwing.
std::string DumpJson(const nlohmann::json& document);

}  // namespace sheafcast
