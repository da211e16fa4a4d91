// The manuals: one mixing every destination kind, and the big one as TeX
// writes it for the benchmark.
#include <algorithm>
#include <string>

#include <qpdf/QUtil.hh>

#include "destination_kinds.h"
#include "fixtures.h"
#include "pdf_builder.h"

namespace sheafpdfgen {

using H = QPDFObjectHandle;

// Writes the document and returns what a reader should find in its outline. Both sides come from
// the same row: ApplyDestination puts the destination into the PDF, while ExpectedMove gives the
// matching entry.
std::vector<sheafexchange::BookmarkEntry> WriteMixedManual(const std::string& path) {
  // One bookmark of the outline: its level (1 is the top), title and destination.
  struct OutlineRow {
    int level;
    const char* title;
    DestKind kind;
    int page;
  };
  // Rows stand in outline order, parents before children. A row may be at most one level deeper
  // than the row before it, or the resize below would fill the gap with item 0 and hang the row
  // under the Preface.
  static const OutlineRow rows[] = {
      {1, "Preface", DestKind::PageObject, 0},
      {1, "Part I", DestKind::StringInNameTreeDict, 1},
      {2, "Chapter 1", DestKind::PageIndex, 2},
      {3, "1.1 Setup", DestKind::GoToAction, 4},
      {3, "1.2 Web page", DestKind::Uri, 0},
      {3, "1.3 Next page", DestKind::NamedNextPage, 0},
      {2, "Chapter 2", DestKind::NameInDests, 8},
      {3, "2.1 Chained", DestKind::ActionChain, 10},
      {3, "2.2 Named tree", DestKind::StringInNameTree, 12},
      {3, "2.3 Missing name", DestKind::NameNotFound, 13},
      {1, "Part II", DestKind::NameInDestsDict, 15},
      {2, "Chapter 3", DestKind::StringInNameTreeDict, 16},
      {3, "3.1 Other file", DestKind::GoToR, 0},
      {3, "3.2 Script", DestKind::JavaScript, 0},
      {3, "3.3 Stray page", DestKind::PageOutsideTree, 0},
      {2, "Chapter 4", DestKind::PageObject, 24},
      {3, "4.1 Back", DestKind::NamedPrevPage, 0},
      {3, "4.2 Far index", DestKind::IndexOutsideTree, 0},
      {3, "4.3 Loop of actions", DestKind::ActionLoopNoMove, 0},
      {1, "Appendix", DestKind::StringInNameTreeDict, 33},
      {2, "A.1 First page", DestKind::NamedFirstPage, 0},
      {2, "A.2 Last page", DestKind::NamedLastPage, 0},
      {2, "A.3 Launch", DestKind::Launch, 0},
      {2, "A.4 Null", DestKind::NullReference, 0},
      {2, "A.5 Garbage", DestKind::Garbage, 0},
      {2, "A.6 Unknown", DestKind::UnknownAction, 0},
      {2, "Index", DestKind::StringInNameTreeDict, 39},
  };
  const int pages = 40;
  PdfBuilder pdf(pages, 6);
  NamedDestinations names;
  std::vector<sheafexchange::BookmarkEntry> expected;
  std::vector<int> open;  // the item and entry index open on each level
  for (const OutlineRow& s : rows) {
    open.resize(size_t(s.level - 1));
    const int item = pdf.AddBookmark(open.empty() ? -1 : open.back(), s.title);
    ApplyDestination(pdf, item, s.kind, s.page, names);
    sheafexchange::BookmarkEntry e = ExpectedMove(s.kind, s.page, pages);
    e.title = s.title;
    e.parent = open.empty() ? -1 : open.back();
    expected.push_back(e);
    open.push_back(item);  // items and entries share their indices here
  }
  // Adds forty more names, page.1 to page.40, which all lead to page index 0 whatever number they
  // bear.
  for (int p = 0; p < pages; ++p)
    names.tree.emplace_back("page." + std::to_string(p + 1), pdf.Indirect(H::parse("<< /D [0 /Fit] >>")));
  names.WriteInto(pdf, 6);
  WriteOptions options;
  options.objectStreams = true;
  pdf.Write(path, options);
  return expected;
}

// Spreads the bookmarks evenly over the pages, rounding down: bookmark 7 of 20 in a document of 10
// pages lands on page index 3. The product is taken in long long because a million times a million
// overflows int, and max() avoids a division by zero.
int ManualPage(int bookmark, int pages, int bookmarks) {
  return int((long long)(bookmark)*pages / std::max(bookmarks, 1));
}

namespace {

// The loop variable is unsigned because plain char may be signed, and bytes from 0x80 up would
// then compare as negative.
bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// Chapters 2 to 6 of a manual titled in other scripts (UTF-8).
std::string ChapterTitle(int chapter, bool scripts) {
  // The digits stand in literals of their own because a hex escape takes in every hex digit that
  // follows: "\xAC" and "2" written together would read as one escape, \xAC2.
  static const char* const kInScripts[] = {
      "\xE7\xAC\xAC"
      "2"
      "\xE7\xAB\xA0 \xE6\xA6\x82\xE8\xBF\xB0",  // 第2章 概述
      "\xE7\xAC\xAC"
      "3"
      "\xE7\xAB\xA0 \xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x81\xAB",  // 第3章 はじめに
      "\xEC\xA0\x9C"
      "4"
      "\xEC\x9E\xA5 \xEA\xB0\x9C\xEC\x9A\x94",                                                // 제4장 개요
      "\xD7\xA4\xD7\xA8\xD7\xA7 5 \xD7\x9E\xD7\x91\xD7\x95\xD7\x90",                          // פרק 5 מבוא
      "\xD8\xA7\xD9\x84\xD9\x81\xD8\xB5\xD9\x84 6 \xD9\x85\xD9\x82\xD8\xAF\xD9\x85\xD8\xA9",  // الفصل 6 مقدمة
  };
  if (scripts && chapter >= 2 && chapter <= 6) return kInScripts[chapter - 2];
  return "Chapter " + std::to_string(chapter);
}

}  // namespace

// Gives every page and every bookmark a named destination, and sends each bookmark there through a
// GoTo action that holds only the name. A reader therefore has to look up the name tree for each
// bookmark.
void WriteManual(const std::string& path, int pages, int bookmarks, bool labels, bool scripts) {
  PdfBuilder pdf(pages, 10);
  std::vector<std::pair<std::string, H>> tree;
  const auto destination = [&](const std::string& name, int page) {
    H value = H::newDictionary();
    value.replaceKey("/D", H::newArray(std::vector<H>{pdf.Page(page), H::newName("/XYZ"), H::newInteger(72),
                                                      H::newInteger(720), H::newNull()}));
    tree.emplace_back(name, pdf.Indirect(value));
  };
  for (int p = 0; p < pages; ++p) destination("page." + std::to_string(p + 1), p);
  // Chapters, sections and subsections in a steady pattern of ten.
  int chapter = -1, section = -1, chapters = 0, sections = 0, subsections = 0;
  for (int i = 0; i < bookmarks; ++i) {
    const int slot = i % 10;
    // Slot 0 opens a chapter, slots 1, 4 and 7 a section, and the others are subsections. Bookmark
    // 15 has slot 5 and follows the sections at 11 and 14, so it becomes 2.2.1.
    const int level = slot == 0 ? 1 : (slot == 1 || slot == 4 || slot == 7) ? 2 : 3;
    std::string title, name;
    int item;
    if (level == 1) {
      ++chapters;
      sections = 0;
      title = ChapterTitle(chapters, scripts);
      name = "chapter." + std::to_string(chapters);
      // A title beyond ASCII must go in as UTF-16 with its byte order mark; as bare UTF-8 bytes it
      // would be read in PDF's single-byte text encoding.
      item = chapter = pdf.AddBookmark(-1, IsAscii(title) ? title : QUtil::utf8_to_utf16(title));
      // Forgets the previous chapter's section, so that nothing in the new chapter can be hung
      // under it.
      section = -1;
    } else if (level == 2) {
      ++sections;
      subsections = 0;
      title = std::to_string(chapters) + "." + std::to_string(sections) + " Section";
      name = "section." + std::to_string(chapters) + "." + std::to_string(sections);
      item = section = pdf.AddBookmark(chapter, title);
    } else {
      ++subsections;
      title =
          std::to_string(chapters) + "." + std::to_string(sections) + "." + std::to_string(subsections) + " Subsection";
      name =
          "subsection." + std::to_string(chapters) + "." + std::to_string(sections) + "." + std::to_string(subsections);
      item = pdf.AddBookmark(section >= 0 ? section : chapter, title);
    }
    // The counters inside the name keep it unique, since section and subsection numbers start over
    // but carry their chapter's number with them.
    destination(name, ManualPage(i, pages, bookmarks));
    H action = H::parse("<< /S /GoTo >>");
    // These bytes must equal the key in the name tree exactly, or the bookmark leads nowhere.
    action.replaceKey("/D", Bytes(name));
    pdf.Bookmark(item).replaceKey("/A", action);
  }
  pdf.SetNameTree(std::move(tree), 32);
  if (labels) {
    // Front matter numbered i, ii, ... as a book's is; the body from 1.
    const int front = std::min(kManualFrontMatter, pages - 1);
    std::vector<H> nums{H::newInteger(0), H::parse("<< /S /r >>")};
    if (front > 0) {
      nums.push_back(H::newInteger(front));
      nums.push_back(H::parse("<< /S /D >>"));
    }
    pdf.SetPageLabels(nums);
  }
  pdf.SetInfo({{"/Title", "Sheafcast Benchmark Manual"}, {"/Producer", "sheafpdfgen"}});
  WriteOptions options;
  options.objectStreams = true;
  pdf.Write(path, options);
}

}  // namespace sheafpdfgen
