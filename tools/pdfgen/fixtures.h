// The generator's fixtures by name, and the manuals.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "exchange/document_description.h"

namespace sheafpdfgen {

struct Fixture {
  std::string name;
  std::string what;
  std::function<void(const std::string& path)> write;
};

// Every small fixture (the destination kinds, the crafted bad files, ...).
const std::vector<Fixture>& AllFixtures();
const Fixture* FindFixture(const std::string& name);

// The titles of the "titles" fixture: the bytes written and their UTF-8.
struct TitleCase {
  std::string bytes, utf8;
};
const std::vector<TitleCase>& TitleCases();

// The title and XMP title of "info-metadata" and "forms-links".
extern const char kInfoTitle[];
extern const char kXmpTitle[];
// The text field's value in "forms-links" (page 2).
extern const char kFieldValue[];

// A 40-page manual mixing the destination kinds over three levels; returns
// each bookmark as the viewer resolves it (title, parent, move, page).
std::vector<sheafexchange::BookmarkEntry> WriteMixedManual(const std::string& path);

// A manual as TeX writes it: pages in a page tree of tens, `bookmarks`
// bookmarks over three levels whose GoTo actions name destinations of a
// /Names tree (values << /D [...] >>, also one per page), objects in object
// streams, /Info and XMP metadata. Bookmark i goes to page ManualPage(i, ...).
// With labels, the first kManualFrontMatter pages are labelled i, ii, ... and
// the rest 1, 2, ... With scripts, chapters 2 to 6 are titled in Chinese,
// Japanese, Korean, Hebrew and Arabic (UTF-16 titles, as producers write them).
constexpr int kManualFrontMatter = 12;
void WriteManual(const std::string& path, int pages, int bookmarks, bool labels = false, bool scripts = false);
int ManualPage(int bookmark, int pages, int bookmarks);

// A page tree whose first page lies `levels` deep (the root is level 1),
// the second page right under the root.
void WriteDeepPageTree(const std::string& path, int levels);

// Four pages; page 3 holds an array nested 100,000 deep, which the library
// cannot parse: it reads that page as null.
void WriteDamagedPage(const std::string& path);

// A sound PDF of kSparsePages pages with a hole of `padding` zero bytes
// (not allocated on disk) before its cross-reference table.
constexpr int kSparsePages = 10;
void WriteSparsePadded(const std::string& path, std::uint64_t padding);

// kBigContentPages pages sharing one content stream that decodes (twice
// deflated) to kBigContentBytes of "q Q"; each page also has its own
// "Page N" stream.
constexpr int kBigContentPages = 40;
constexpr std::uint64_t kBigContentBytes = 100u << 20;
void WriteSharedBigContent(const std::string& path);

// 96 bytes, no cross-reference table: the root object is a stream whose
// /Length is 2^63-1, so reading it seeks from its start by that much.
void WriteHugeStreamLength(const std::string& path);

// `pages` pages sharing one /Resources dictionary that holds one image per
// page (a JPEG of about `imageBytes` pixels of noise); page N draws /ImN
// only.
void WriteSharedResources(const std::string& path, int pages, size_t imageBytes);

// Six pages. Page 1 has six links: a string of the name tree (page 3), a
// GoTo naming a /Dests entry (page 5), an explicit destination (page 6), a
// page index (page 2), a GoTo to a name that is nowhere, and a web link
// whose /Next is a GoTo page 6. Page 4 links to page 1 by a GoTo (string).
void WriteNamedLinks(const std::string& path);

}  // namespace sheafpdfgen
