// The generator's fixtures by name, and the manuals.
#pragma once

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
void WriteManual(const std::string& path, int pages, int bookmarks);
int ManualPage(int bookmark, int pages, int bookmarks);

}  // namespace sheafpdfgen
