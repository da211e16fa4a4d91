// The ways a bookmark can name where it goes, each made on a builder's
// outline item, with where the viewer then shows.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "exchange/document_description.h"
#include "pdf_builder.h"

namespace sheafpdfgen {

enum class DestKind {
  PageObject,            // /Dest [page /Fit]
  PageIndex,             // /Dest [3 /Fit]
  GoToAction,            // /A << /S /GoTo /D [page ...] >>
  NameInDests,           // /Dest /name, catalog /Dests value an array
  NameInDestsDict,       // same, the value a dictionary with /D
  StringInNameTree,      // /Dest (name), /Names /Dests tree value an array
  StringInNameTreeDict,  // /A GoTo (name), the value << /D [...] >> as TeX writes it
  ActionChain,           // URI, then GoTo page, then GoTo another page, looping back
  ActionLoopNoMove,      // a /Next loop of actions that never move the view
  NamedFirstPage,
  NamedLastPage,
  NamedNextPage,
  NamedPrevPage,
  GoToR,
  Uri,
  Launch,
  JavaScript,
  UnknownAction,
  PageOutsideTree,   // a page object that is not in the page tree
  IndexOutsideTree,  // [99 /Fit]
  NameNotFound,
  NullReference,  // /Dest to an indirect null
  Garbage,        // /Dest 42
};

struct DestKindInfo {
  DestKind kind;
  const char* name;  // the fixture's name
};
extern const std::vector<DestKindInfo> kDestKinds;

// Collects the named destinations of a file, written when it is done.
struct NamedDestinations {
  std::vector<std::pair<std::string, QPDFObjectHandle>> tree;  // /Names /Dests
  QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();  // catalog /Dests
  void WriteInto(PdfBuilder& pdf, size_t fanout);
};

// Gives the outline item `item` a destination of this kind leading to `page`.
void ApplyDestination(PdfBuilder& pdf, int item, DestKind kind, int page, NamedDestinations& names);

// What the view does after such a bookmark in a document of `pages` pages.
sheafexchange::BookmarkEntry ExpectedMove(DestKind kind, int page, int pages);

}  // namespace sheafpdfgen
