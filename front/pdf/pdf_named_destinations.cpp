/*
 * Finds where the names in a PDF's name tree and in its catalog's /Dests dictionary lead, and
 * keeps the answers in sorted tables. Read walks both through RawCursor first and turns to the
 * library's objects when that throws; values held in other objects are set aside and resolved
 * after both walks. Results wait in Pending until Sorted drops repeated names and packs names and
 * views into text_, to which the entries hold offsets. Lookup is a binary search, so it depends on
 * that order.
 */
#include "pdf_named_destinations.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string_view>

#include "pdf_object_key.h"
#include "pdf_raw_objects.h"

namespace sheafpdf {

using H = QPDFObjectHandle;

namespace {

enum Kind : std::uint8_t { Absent, NotExplicit, Explicit };  // a null value; another value; a destination

struct Resolved {
  Kind kind = Absent;
  ExplicitDestination destination;
};

// Names and strings go back through the library's unparse, so a view read from the bytes is
// escaped as ExplicitOf would write it for the same value.
std::string ScalarText(const RawValue& v) {
  switch (v.kind) {
    case RawValue::Null: return "null";
    case RawValue::Name: return H::newName(v.text).unparse();
    case RawValue::String: return H::newString(v.text).unparse();
    default: return v.text;  // a number or a bool as written
  }
}

// What the values read from the file's bytes lead to; a value that needs
// more than its own bytes (a number held in another object) is the
// library's to read.
class RawResolver {
 public:
  RawResolver(RawObjects& raw, const PageIndex& pages, std::int32_t pageCount)
      : raw_(raw), pages_(pages), pageCount_(pageCount) {}

  // The value `v` just read from `cursor`: a dictionary's /D is looked into.
  Resolved Value(RawCursor& cursor, const RawValue& v, bool dictionaryToo = true) {
    // Each branch that returns leaves the cursor just past the value, since the caller goes on
    // reading its own array or dictionary from there.
    if (v.kind == RawValue::Null) return {};
    if (v.kind == RawValue::ArrayStart) return Array(cursor);
    // For the value of a /D the flag is false, so a dictionary there is skipped and counts as
    // NotExplicit. This ends the nesting at one level, as in ExplicitOf.
    if (v.kind == RawValue::DictionaryStart && dictionaryToo) return Dictionary(cursor);
    if (v.kind == RawValue::Reference) throw RawUnreadable("a value in another object");
    cursor.Skip(v);
    return {NotExplicit, {}};
  }

  // The indirect object `id` as a value.
  Resolved Object(QPDFObjGen id, bool dictionaryToo = true) {
    RawCursor cursor = raw_.Open(id);
    return Value(cursor, cursor.Next(), dictionaryToo);
  }

 private:
  Resolved Array(RawCursor& cursor) {
    const RawValue first = cursor.Next();
    if (first.kind == RawValue::End) return {NotExplicit, {}};
    Resolved r{Explicit, {}};
    if (first.kind == RawValue::Reference) {
      const auto found = pages_.find(ObjectKey(first.reference));
      if (found == pages_.end()) throw RawUnreadable("a page not of the page tree");  // maybe an indirect number
      r.destination.page = found->second;
    } else if (first.kind == RawValue::Integer) {
      // With 10 pages the indexes 0 to 9 are taken; 10 or -1 leaves the page at -1, yet the result
      // stays Explicit and keeps its view.
      if (first.integer >= 0 && first.integer < pageCount_) r.destination.page = std::int32_t(first.integer);
    } else {
      cursor.Skip(first);
    }
    std::string& view = r.destination.view;
    for (RawValue item; (item = cursor.Next()).kind != RawValue::End;) {
      if (item.kind == RawValue::Reference) throw RawUnreadable("a view in another object");
      if (!view.empty()) view += ' ';
      if (item.Scalar()) {
        view += ScalarText(item);
      } else {
        // The null holds the place of an array or dictionary, so the items after it keep their
        // positions in the view.
        view += "null";
        cursor.Skip(item);
      }
    }
    return r;
  }

  // Reads on to the end even after /D is found, which brings the cursor past the dictionary and
  // lets a later /D replace an earlier one. A null /D gives NotExplicit, not Absent, since the
  // dictionary itself is a value.
  Resolved Dictionary(RawCursor& cursor) {
    Resolved r{NotExplicit, {}};
    for (;;) {
      const RawValue key = cursor.Next();
      if (key.kind == RawValue::End) return r;
      if (key.kind != RawValue::Name) throw RawUnreadable("not a dictionary");
      const RawValue value = cursor.Next();
      if (key.text != "/D") {
        cursor.Skip(value);
        continue;
      }
      const Resolved d =
          value.kind == RawValue::Reference ? Object(value.reference, false) : Value(cursor, value, false);
      r = d.kind == Explicit ? d : Resolved{NotExplicit, {}};
    }
  }

  RawObjects& raw_;
  const PageIndex& pages_;
  std::int32_t pageCount_;
};

// ExplicitOf returns nothing both for a null and for a value that is no destination, so null is
// tested first to tell Absent from NotExplicit.
Resolved OfObject(H value, const PageIndex& pages, std::int32_t pageCount) {
  try {
    if (value.isNull()) return {};
  } catch (const std::exception&) {
    return {};
  }
  std::optional<ExplicitDestination> d = ExplicitOf(value, pages, pageCount);
  if (!d) return {NotExplicit, {}};
  return {Explicit, std::move(*d)};
}

}  // namespace

std::optional<ExplicitDestination> ExplicitOf(H value, const PageIndex& pages, std::int32_t pageCount) {
  try {
    if (value.isDictionary()) value = value.getKey("/D");
    if (!value.isArray() || value.getArrayNItems() < 1) return std::nullopt;
    ExplicitDestination d;
    H page = value.getArrayItem(0);
    bool found = false;
    // A reference missing from the index may still lead to a number, so the integer test below
    // gets its turn when nothing was found.
    if (page.isIndirect()) {
      const auto at = pages.find(ObjectKey(page.getObjGen()));
      if (at != pages.end()) {
        d.page = at->second;
        found = true;
      }
    }
    // A page index, as some producers write.
    if (!found && page.isInteger() && page.getIntValue() >= 0 && page.getIntValue() < pageCount)
      d.page = std::int32_t(page.getIntValue());
    for (int i = 1; i < value.getArrayNItems(); ++i) {
      H item = value.getArrayItem(i);
      if (!d.view.empty()) d.view += ' ';
      // unparseResolved writes the value of a number held in another object, where unparse would
      // write the reference to it.
      d.view += item.isScalar() ? item.unparseResolved() : "null";
    }
    return d;
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged object leads nowhere
  }
}

struct NamedDestinations::Pending {
  std::string name;
  bool fromNameTree = false;
  QPDFObjGen reference;  // the value, an indirect object still to read; else `resolved`
  bool indirect = false;
  Resolved resolved;
};

NamedDestinations::NamedDestinations(QPDF& pdf, const PageIndex& pages, std::int32_t pageCount,
                                     const std::shared_ptr<InputSource>& file) {
  try {
    Read(pdf, pages, pageCount, file);
  } catch (const std::exception&) {  // a catalog damaged beyond reading: no names
    text_.clear();
    strings_.clear();
    names_.clear();
  }
}

void NamedDestinations::Read(QPDF& pdf, const PageIndex& pages, std::int32_t pageCount,
                             const std::shared_ptr<InputSource>& file) {
  RawObjects raw(pdf, file);
  RawResolver resolver(raw, pages, pageCount);
  std::vector<Pending> found;
  // A value in the tree: read now, or later with the others in another object.
  const auto add = [&](std::string name, bool fromNameTree, RawCursor& cursor, const RawValue& value) {
    Pending p;
    p.name = std::move(name);
    p.fromNameTree = fromNameTree;
    if (value.kind == RawValue::Reference) {
      p.indirect = true;
      p.reference = value.reference;
    } else {
      p.resolved = resolver.Value(cursor, value);
    }
    found.push_back(std::move(p));
  };
  const auto addObject = [&](std::string name, bool fromNameTree, H value) {
    Pending p;
    p.name = std::move(name);
    p.fromNameTree = fromNameTree;
    if (value.isIndirect()) {
      p.indirect = true;
      p.reference = value.getObjGen();
    } else {
      p.resolved = OfObject(value, pages, pageCount);
    }
    found.push_back(std::move(p));
  };
  const auto cursorAt = [&](H object) {
    return object.isIndirect() ? raw.Open(object.getObjGen()) : RawObjects::OverText(object.unparse());
  };
  H root = pdf.getRoot();

  // The name tree: each node once however its /Kids loop, depth first.
  H names = root.getKey("/Names");
  H tree = names.isDictionary() ? names.getKey("/Dests") : H::newNull();
  // isIndirect is asked first because isDictionary would make the library load the object. A
  // reference to something other than a dictionary therefore gets in here too, and yields no
  // names.
  if (tree.isIndirect() || tree.isDictionary()) {
    const size_t before = found.size();
    try {
      std::vector<QPDFObjGen> pending;  // the nodes still to read, the next last
      std::set<QPDFObjGen> seen;
      const auto visit = [&](RawCursor& node) {
        if (node.Next().kind != RawValue::DictionaryStart) throw RawUnreadable("a node that is not a dictionary");
        std::vector<QPDFObjGen> kids;
        for (RawValue key; (key = node.Next()).kind != RawValue::End;) {
          if (key.kind != RawValue::Name) throw RawUnreadable("a node that is not a dictionary");
          const RawValue value = node.Next();
          const bool names = key.text == "/Names", kidList = key.text == "/Kids";
          if (!names && !kidList) {
            node.Skip(value);
            continue;
          }
          if (value.kind != RawValue::ArrayStart) throw RawUnreadable("an array in another object");
          for (RawValue item; (item = node.Next()).kind != RawValue::End;) {
            if (kidList) {
              if (item.kind != RawValue::Reference) throw RawUnreadable("a kid that is not a node");
              // A kid already seen, here or under another node, is left out, which is what ends
              // the walk when /Kids lead back up.
              if (seen.insert(item.reference).second) kids.push_back(item.reference);
              continue;
            }
            const RawValue named = node.Next();
            if (named.kind == RawValue::End) break;  // a key without its value
            if (item.kind == RawValue::String) {
              add(item.text, true, node, named);
            } else {
              node.Skip(item);
              node.Skip(named);
            }
          }
        }
        // Reversed, because the last is read next: kids 5, 6, 7 are pushed as 7, 6, 5, and 5 with
        // all below it is read before 6. Names are thus found in tree order, on which the choice
        // among equal names rests.
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
      };
      if (tree.isIndirect()) {
        seen.insert(tree.getObjGen());
        pending.push_back(tree.getObjGen());
      } else {
        RawCursor direct = RawObjects::OverText(tree.unparse());
        visit(direct);
      }
      while (!pending.empty()) {
        RawCursor node = raw.Open(pending.back());
        pending.pop_back();
        visit(node);
      }
    } catch (const std::exception&) {  // RawUnreadable, or the library's on an object stream
      // The names read so far are dropped and the library starts again from the top; left in, an
      // entry of the abandoned walk would win over its equal from this one.
      found.resize(before);
      std::vector<H> pending = {tree};
      std::set<QPDFObjGen> seen;
      while (!pending.empty()) {
        H node = pending.back();
        pending.pop_back();
        if (!node.isDictionary()) continue;
        // Only indirect nodes are recorded. Direct ones all share the object number 0, so
        // recording them would drop every one after the first.
        if (node.isIndirect() && !seen.insert(node.getObjGen()).second) continue;
        H pairs = node.getKey("/Names");
        if (pairs.isArray()) {
          const int n = pairs.getArrayNItems();
          for (int i = 0; i + 1 < n; i += 2) {
            H key = pairs.getArrayItem(i);
            if (key.isString()) addObject(key.getStringValue(), true, pairs.getArrayItem(i + 1));
          }
        }
        H kids = node.getKey("/Kids");
        if (kids.isArray())
          for (int i = kids.getArrayNItems(); i-- > 0;) pending.push_back(kids.getArrayItem(i));
      }
    }
  }

  // The catalog's /Dests dictionary, of names.
  H dests = root.getKey("/Dests");
  if (dests.isIndirect() || dests.isDictionary()) {
    const size_t before = found.size();
    try {
      RawCursor cursor = cursorAt(dests);
      if (cursor.Next().kind != RawValue::DictionaryStart) throw RawUnreadable("not a dictionary");
      for (RawValue key; (key = cursor.Next()).kind != RawValue::End;) {
        if (key.kind != RawValue::Name) throw RawUnreadable("not a dictionary");
        // The key keeps its slash, and ditems gives keys with it too. Lookups in this table must
        // therefore pass "/Chapter1", not "Chapter1".
        add(key.text, false, cursor, cursor.Next());
      }
    } catch (const std::exception&) {
      found.resize(before);
      if (dests.isDictionary())
        for (const auto& [name, value] : dests.ditems()) addObject(name, false, value);
    }
  }

  // The values in objects of their own, in the order the file holds them.
  std::vector<size_t> order;
  for (size_t i = 0; i < found.size(); ++i)
    if (found[i].indirect) order.push_back(i);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> places(found.size());
  for (size_t i : order) places[i] = raw.Place(found[i].reference);
  // Only the indexes move; found keeps the order of the walks, which Sorted needs to pick among
  // equal names.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
  places = {};
  for (size_t i : order) {
    Pending& p = found[i];
    try {
      // A failure here sends this one value to the library, unlike in the walks above, where it
      // costs the whole walk.
      p.resolved = resolver.Object(p.reference);
    } catch (const std::exception&) {
      p.resolved = OfObject(pdf.getObject(p.reference), pages, pageCount);
    }
  }
  strings_ = {};
  names_ = {};
  std::vector<Entry> all = Sorted(found);
  for (const Entry& e : all) (e.fromNameTree ? strings_ : names_).push_back(e);
}

std::vector<NamedDestinations::Entry> NamedDestinations::Sorted(std::vector<Pending>& found) {
  std::vector<size_t> order(found.size());
  std::iota(order.begin(), order.end(), 0);
  // Stable, so equal names stay in the order they were found. The tree's names come before the
  // dictionary's.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (found[a].fromNameTree != found[b].fromNameTree) return found[a].fromNameTree;
    return found[a].name < found[b].name;
  });
  std::vector<Entry> entries;
  for (size_t k = 0; k < order.size(); ++k) {
    const Pending& p = found[order[k]];
    // The neighbour compared with may itself have been dropped, so of three equal names only the
    // first stays. It stays even if its value is null, and then hides the later ones.
    if (k > 0 && found[order[k - 1]].fromNameTree == p.fromNameTree && found[order[k - 1]].name == p.name)
      continue;  // the first of equal names counts
    Entry e;
    // Offsets and not pointers, since text_ may move as it grows. From an empty text_, the name
    // ch1 with the view /Fit gives nameAt 0, nameLength 3, viewAt 3, viewLength 4, and the next
    // name starts at 7.
    e.nameAt = std::uint32_t(text_.size());
    e.nameLength = std::uint32_t(p.name.size());
    text_ += p.name;
    e.viewAt = std::uint32_t(text_.size());
    e.viewLength = std::uint32_t(p.resolved.destination.view.size());
    text_ += p.resolved.destination.view;
    e.page = p.resolved.destination.page;
    e.kind = p.resolved.kind;
    e.fromNameTree = p.fromNameTree;
    entries.push_back(e);
  }
  found = {};
  text_.shrink_to_fit();
  return entries;
}

const NamedDestinations::Entry* NamedDestinations::Lookup(const std::string& name, bool fromNameTree) const {
  const std::vector<Entry>& entries = fromNameTree ? strings_ : names_;
  const auto nameOf = [&](const Entry& e) { return std::string_view(text_).substr(e.nameAt, e.nameLength); };
  const auto at = std::lower_bound(entries.begin(), entries.end(), name,
                                   [&](const Entry& e, const std::string& n) { return nameOf(e) < n; });
  // lower_bound stops at the first name not less than the one asked for, which may be a different
  // one, hence the equality test.
  return at != entries.end() && nameOf(*at) == name ? &*at : nullptr;
}

std::vector<std::string> NamedDestinations::Names(bool fromNameTree) const {
  std::vector<std::string> all;
  // Entries whose value is null are listed too, so a name from here can still give false from Has.
  for (const Entry& e : fromNameTree ? strings_ : names_) all.push_back(text_.substr(e.nameAt, e.nameLength));
  return all;
}

bool NamedDestinations::Has(const std::string& name, bool fromNameTree) const {
  const Entry* e = Lookup(name, fromNameTree);
  return e && e->kind != Absent;
}

std::optional<ExplicitDestination> NamedDestinations::Find(const std::string& name, bool fromNameTree) const {
  const Entry* e = Lookup(name, fromNameTree);
  // A destination whose page is not in the document is still returned, with page -1, so a result
  // does not by itself mean a page.
  if (!e || e->kind != Explicit) return std::nullopt;
  ExplicitDestination d;
  d.page = e->page;
  d.view = text_.substr(e->viewAt, e->viewLength);
  return d;
}

}  // namespace sheafpdf
