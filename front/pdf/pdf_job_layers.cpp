#include "pdf_job_layers.h"

#include "pdf_object_key.h"

namespace sheafpdf {
namespace {

using H = QPDFObjectHandle;
using Keys = std::unordered_set<std::uint64_t>;

// Deeper nesting is not a configuration anyone wrote.
constexpr int kMostDepth = 64;

bool IsGroup(H h) { return h.isDictionary() && h.getKey("/Type").isNameAndEquals("/OCG"); }

// The groups reached from the pages: their resources' /Properties, the /OC
// of their images, forms and annotations, at any depth; never through the
// page tree, nor into other pages.
Keys UsedGroups(const std::vector<H>& pages) {
  Keys used, seen;
  std::vector<H> pending;
  for (H page : pages) {
    if (!page.isDictionary()) continue;
    for (const std::string& key : page.getKeys())
      if (key != "/Parent") pending.push_back(page.getKey(key));
  }
  while (!pending.empty()) {
    H h = pending.back();
    pending.pop_back();
    if (h.isIndirect() && !seen.insert(ObjectKey(h.getObjGen())).second) continue;
    if (h.isStream()) h = h.getDict();
    if (h.isArray()) {
      for (int i = 0; i < h.getArrayNItems(); ++i) pending.push_back(h.getArrayItem(i));
      continue;
    }
    if (!h.isDictionary()) continue;
    H type = h.getKey("/Type");
    if (type.isNameAndEquals("/Page") || type.isNameAndEquals("/Pages")) continue;
    if (IsGroup(h)) {
      if (h.isIndirect()) used.insert(ObjectKey(h.getObjGen()));
      continue;
    }
    for (const std::string& key : h.getKeys())
      if (key != "/Parent" && key != "/P") pending.push_back(h.getKey(key));
  }
  return used;
}

// Rebuilds a configuration's value in the job's document, keeping only the
// used groups. `dropped` is set for a value to leave out: an unused group,
// an array whose groups are all unused, a usage entry left without groups.
class Cutter {
 public:
  Cutter(QPDF& out, const Keys& used) : out_(out), used_(used) {}

  H Cut(H value, bool& dropped, int depth = 0) {
    dropped = false;
    if (depth > kMostDepth) {
      dropped = true;
      return H::newNull();
    }
    if (IsGroup(value)) {
      if (value.isIndirect() && used_.count(ObjectKey(value.getObjGen()))) return out_.copyForeignObject(value);
      dropped = true;
      return H::newNull();
    }
    if (value.isStream()) return out_.copyForeignObject(value);
    if (value.isArray()) {
      std::vector<H> items;
      bool hadGroups = false, hasGroups = false;
      for (int i = 0; i < value.getArrayNItems(); ++i) {
        H item = value.getArrayItem(i);
        const bool group = IsGroup(item) || item.isArray();
        bool gone = false;
        H cut = Cut(item, gone, depth + 1);
        hadGroups = hadGroups || group;
        if (gone) continue;
        hasGroups = hasGroups || group;
        items.push_back(cut);
      }
      // Emptied by the cut (not empty in the document): nothing left to say.
      dropped = (hadGroups && !hasGroups) || (items.empty() && value.getArrayNItems() > 0);
      return H::newArray(items);
    }
    if (value.isDictionary()) {
      H made = H::newDictionary();
      for (const std::string& key : value.getKeys()) {
        bool gone = false;
        H cut = Cut(value.getKey(key), gone, depth + 1);
        if (gone && key == "/OCGs") {  // a usage entry for no group of the job's
          dropped = true;
          return H::newNull();
        }
        if (!gone) made.replaceKey(key, cut);
      }
      return made;
    }
    // Numbers, names, strings, booleans: made anew in the job's document.
    return value.isNull() ? H::newNull() : H::parse(value.unparseResolved());
  }

 private:
  QPDF& out_;
  const Keys& used_;
};

}  // namespace

JobLayers::JobLayers(QPDF& source) {
  H properties = source.getRoot().getKey("/OCProperties");
  // Only indirect objects can be copied into another document.
  if (properties.isDictionary() && properties.getKey("/OCGs").isArray())
    properties_ = properties.isIndirect() ? properties : source.makeIndirectObject(properties);
}

void JobLayers::Write(QPDF& out, const std::vector<H>& sources) {
  if (!properties_.isDictionary()) return;
  try {
    WriteCut(out, sources);
  } catch (const std::exception&) {
    // Damaged objects in the layers or on the way to them: the document's
    // layers whole, so that nothing hidden shows.
    out.getRoot().replaceKey("/OCProperties", out.copyForeignObject(properties_));
  }
}

void JobLayers::WriteCut(QPDF& out, const std::vector<H>& sources) {
  const Keys used = UsedGroups(sources);
  if (used.empty()) return;
  Cutter cutter(out, used);
  // Every used group is listed, those the document lists in its order first.
  std::vector<H> groups;
  Keys listed;
  H all = properties_.getKey("/OCGs");
  for (int i = 0; i < all.getArrayNItems(); ++i) {
    H g = all.getArrayItem(i);
    if (IsGroup(g) && g.isIndirect() && used.count(ObjectKey(g.getObjGen())) &&
        listed.insert(ObjectKey(g.getObjGen())).second)
      groups.push_back(out.copyForeignObject(g));
  }
  H made = H::newDictionary();
  made.replaceKey("/OCGs", H::newArray(groups));
  bool gone = false;
  H d = cutter.Cut(properties_.getKey("/D"), gone);
  made.replaceKey("/D", d.isDictionary() ? d : H::newDictionary());
  H configs = properties_.getKey("/Configs");
  if (configs.isArray()) {
    H cut = cutter.Cut(configs, gone);
    if (!gone && cut.getArrayNItems() > 0) made.replaceKey("/Configs", cut);
  }
  out.getRoot().replaceKey("/OCProperties", out.makeIndirectObject(made));
}

}  // namespace sheafpdf
