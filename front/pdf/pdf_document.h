// One PDF file, opened once and read as the viewer reads it: its pages, its
// bookmark tree with the action of each bookmark, and the jobs' files
// written from it.
#pragma once

#include <cstdint>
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

// The file is encrypted and the password given (or none) does not open it.
struct PasswordNeeded : PdfError {
  PasswordNeeded(const std::string& message, bool given) : PdfError(message), passwordGiven(given) {}
  bool passwordGiven;
};

// Receives one line per warning (a recovered file, a cut bookmark loop).
using WarningSink = std::function<void(const std::string&)>;

// Told that job `job` (an index into the ranges) has been written.
using JobWritten = std::function<void(size_t job)>;

// Asked while the jobs are written, every few tens of milliseconds, on the
// calling thread: true stops the writing.
using StopCheck = std::function<bool()>;

// Pages numbered from 0, both inclusive, and the bookmark the job was made
// from (an index in ReadBookmarks' list; -1 for none).
struct PageRange {
  std::int32_t first = 0, last = 0;
  std::int32_t bookmark = -1;
};

// What each job's file carries beside its pages.
struct JobContent {
  bool outline = true;     // the bookmarks that lead into the job
  bool encryption = true;  // the document's own encryption and permissions
};

class PdfDocument {
 public:
  // Opens the file (any legal Linux file name). A damaged file the library
  // can recover is opened with one warning; a file encrypted with an empty
  // user password opens without asking, another with `password` (its user
  // or owner password). Throws PdfError: not a PDF, truncated beyond
  // recovery, unreadable; PasswordNeeded when the password does not open it.
  PdfDocument(const std::string& path, const WarningSink& warn, const std::string& password = "");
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

  // The pages' labels ("iv", "A-3"), one per page; empty when the document
  // has none, or (with one warning) when its label tree cannot be read.
  std::vector<std::string> ReadPageLabels(const WarningSink& warn);

  // What WriteRanges puts in each job's file beside its pages (all of it
  // unless told otherwise).
  void SetJobContent(const JobContent& content);

  // Reads what every job is written from (the outline with each bookmark's
  // page, the information, the layers): once, by the first WriteRanges
  // unless done before, as while the host runs. Throws PdfError.
  void PrepareWriting();

  // Writes one PDF per range to the path beside it: only that range's pages
  // and the resources they name, their annotations (links within the job
  // lead to the job's own pages, others lead nowhere) and form fields; the
  // job's outline (the bookmarks leading into it, see JobOutline), its
  // pages' labels, the document's information and XMP with the title of the
  // range's bookmark (the document's own without one), how it opens, the
  // layers its pages use, the output intents, and the document's
  // encryption (see JobContent); streams are copied as they are. Each file is checked to
  // hold its pages once written. Writes in processes forked from this one
  // (they share what was read, copy-on-write): at most `workers` of them,
  // fewer when the work is small or memory is short; one writer is this
  // process itself. `written` (when set)
  // is told of each job once its file is written, on the calling thread.
  // Once `stopped` says so, returns false within about 0.2 s; true when every
  // job was written. Throws PdfError naming the failed job. Either way the
  // files already (or partly) written are the caller's to remove.
  bool WriteRanges(const std::vector<PageRange>& ranges, const std::vector<std::string>& paths, int workers,
                   const JobWritten& written = JobWritten(), const StopCheck& stopped = StopCheck());

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sheafpdf
