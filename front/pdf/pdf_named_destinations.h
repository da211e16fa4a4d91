// The document's named destinations, each resolved once to the page and
// view it leads to, in a compact table: read in the front before the
// writers are forked, and only looked up after, so that every writer shares
// the one table as it is instead of reading the tree and its destinations
// again into memory of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <string>
#include <unordered_map>
#include <vector>

namespace sheafpdf {

// The page (from 0) of each page object of the document, by ObjectKey.
using PageIndex = std::unordered_map<std::uint64_t, std::int32_t>;

// An explicit destination: an array whose first item is the page.
struct ExplicitDestination {
  std::int32_t page = -1;  // the document's page it leads to; -1: none of them
  std::string
      view;  // the items after the page as written ("/XYZ 72 720 null"); any but numbers, names and the like as null
};

// The explicit destination a value stands for: the array itself or a
// dictionary's /D; none when it is neither.
std::optional<ExplicitDestination> ExplicitOf(QPDFObjectHandle value, const PageIndex& pages, std::int32_t pageCount);

class NamedDestinations {
 public:
  // Reads the /Names /Dests tree (looked up by strings) and the catalog's
  // /Dests dictionary (by names), and where each of their values leads:
  // token by token from `file` (what the library reads `pdf` from) where
  // they are plain, never as the library's objects; the library's way
  // otherwise, and without a file.
  NamedDestinations(QPDF& pdf, const PageIndex& pages, std::int32_t pageCount,
                    const std::shared_ptr<InputSource>& file);

  // Whether the document has a destination of this name, and where it
  // leads (none when its value is not a destination). The first of equal
  // names counts.
  bool Has(const std::string& name, bool fromNameTree) const;
  std::optional<ExplicitDestination> Find(const std::string& name, bool fromNameTree) const;
  // Every name of the tree (strings) or the dictionary, in byte order.
  std::vector<std::string> Names(bool fromNameTree) const;

 private:
  struct Entry {
    std::uint32_t nameAt = 0, nameLength = 0;
    std::uint32_t viewAt = 0, viewLength = 0;
    std::int32_t page = -1;
    std::uint8_t kind = 0;  // see Kind
    bool fromNameTree = false;
  };
  struct Pending;
  void Read(QPDF& pdf, const PageIndex& pages, std::int32_t pageCount, const std::shared_ptr<InputSource>& file);
  std::vector<Entry> Sorted(std::vector<Pending>& found);
  const Entry* Lookup(const std::string& name, bool fromNameTree) const;

  std::string text_;                    // every name and view, one after the other
  std::vector<Entry> strings_, names_;  // by name
};

}  // namespace sheafpdf
