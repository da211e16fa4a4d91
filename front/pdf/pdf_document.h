// One PDF file, opened once and read as the viewer reads it: its pages, its
// bookmark tree with the action of each bookmark, and the jobs' files
// written from it.
#pragma once

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "exchange/document_description.h"

namespace sheafpdf {

// One line saying what is wrong with the file (without its name: the
// caller puts "sheafcast: FILE: " before it).
struct PdfError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Receives one line per warning (a recovered file, a cut bookmark loop).
using WarningSink = std::function<void(const std::string&)>;

// Told, from the writing thread, that job `job` (an index into the ranges)
// has been written; it may be called from several threads at once.
using JobWritten = std::function<void(size_t job)>;

// Pages numbered from 0, both inclusive.
struct PageRange {
  std::int32_t first = 0, last = 0;
};

class PdfDocument {
 public:
  // Opens the file (any legal Linux file name). A damaged file the library
  // can recover is opened with one warning; a file encrypted with an empty
  // user password opens without asking. Throws PdfError: not a PDF, truncated
  // beyond recovery, unreadable, a password needed.
  PdfDocument(const std::string& path, const WarningSink& warn);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  std::int32_t PageCount() const;
  // False when the document's permissions forbid printing.
  bool PrintingAllowed() const;

  // The bookmark tree, depth first, each entry with its UTF-8 title and the
  // view move its action makes. Every depth is read; a tree deeper than
  // sheafexchange::kMaxBookmarkDepth throws PdfError. A loop is cut where it
  // closes, with one warning.
  std::vector<sheafexchange::BookmarkEntry> ReadBookmarks(const WarningSink& warn);

  // Writes one PDF per range to the path beside it: only that range's pages
  // and what they use, with their annotations, the document's title and
  // metadata. Writes in parallel on up to `threads` threads. Throws PdfError
  // naming the failed job; the files already written are the caller's to
  // remove.
  void WriteRanges(const std::vector<PageRange>& ranges, const std::vector<std::string>& paths, int threads);
  // The same, telling `written` after each job (for a progress line). When
  // `stop` is raised, the workers take no further job and it returns; the
  // files of the jobs not written are missing.
  void WriteRanges(const std::vector<PageRange>& ranges, const std::vector<std::string>& paths, int threads,
                   const JobWritten& written, const std::atomic<bool>* stop = nullptr);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sheafpdf
