#include "pdf_resource_use.h"

#include <cstring>
#include <qpdf/Pipeline.hh>
#include <vector>

#include "pdf_object_key.h"

namespace sheafpdf {
namespace {

using H = QPDFObjectHandle;

// The resource categories a content stream refers to by name.
const char* const kNamedCategories[] = {"/Font",    "/XObject", "/ExtGState", "/ColorSpace",
                                        "/Pattern", "/Shading", "/Properties"};

constexpr size_t kLongestName = 512;

bool Ends(unsigned char c) { return std::strchr(" \t\r\n\f()<>[]{}/%", c) != nullptr || c == 0; }

int Hex(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Every "/" of the bytes starts a name, whether or not it is one: inside a
// string or an inline image it only keeps a resource that could go. That
// finds every name a content stream uses without parsing it, so a stream
// the lexer would misread cannot lose one. Names never span two streams.
class NameScanner : public Pipeline {
 public:
  explicit NameScanner(std::unordered_set<std::string>& names) : Pipeline("names", nullptr), names_(names) {}

  void write(unsigned char const* data, size_t length) override {
    const unsigned char* p = data;
    const unsigned char* end = data + length;
    while (p < end) {
      if (!inName_) {
        p = static_cast<const unsigned char*>(std::memchr(p, '/', size_t(end - p)));
        if (!p) return;
        inName_ = true;
        ++p;
        continue;
      }
      if (Ends(*p)) {
        Finish();
        continue;  // a "/" here starts the next name
      }
      if (name_.size() < kLongestName) name_.push_back(char(*p));
      else tooLong_ = true;
      ++p;
    }
  }
  void finish() override { Finish(); }
  bool TooLong() const { return tooLong_; }

 private:
  void Finish() {
    if (!inName_) return;
    inName_ = false;
    std::string decoded = "/";
    for (size_t i = 0; i < name_.size(); ++i) {
      int hi, lo;
      if (name_[i] == '#' && i + 2 < name_.size() && (hi = Hex((unsigned char)name_[i + 1])) >= 0 &&
          (lo = Hex((unsigned char)name_[i + 2])) >= 0) {
        decoded.push_back(char(hi * 16 + lo));
        i += 2;
      } else {
        decoded.push_back(name_[i]);
      }
    }
    names_.insert(std::move(decoded));
    name_.clear();
  }

  std::unordered_set<std::string>& names_;
  std::string name_;
  bool inName_ = false, tooLong_ = false;
};

bool IsFormXObject(H x) { return x.isStream() && x.getDict().getKey("/Subtype").isNameAndEquals("/Form"); }

}  // namespace

const ResourcePruner::Names* ResourcePruner::NamesIn(H stream) {
  if (!stream.isStream() || !stream.isIndirect()) return nullptr;  // a stream is always indirect
  const std::uint64_t key = ObjectKey(stream.getObjGen());
  const auto found = byStream_.find(key);
  if (found != byStream_.end()) return found->second.get();
  auto names = std::make_unique<Names>();
  bool ok = false;
  try {
    NameScanner scanner(*names);
    bool decoded = false;  // false: the filters are not ones the library decodes, the bytes were raw
    ok =
        stream.pipeStreamData(&scanner, &decoded, 0, qpdf_dl_generalized, true, false) && decoded && !scanner.TooLong();
  } catch (const std::exception&) {
    ok = false;
  }
  if (!ok) names.reset();
  return byStream_.emplace(key, std::move(names)).first->second.get();
}

bool ResourcePruner::AddNamesOf(H contents, Names& into) {
  std::vector<H> streams;
  if (contents.isArray()) {
    for (int i = 0; i < contents.getArrayNItems(); ++i) streams.push_back(contents.getArrayItem(i));
  } else if (!contents.isNull()) {
    streams.push_back(contents);
  }
  for (H s : streams) {
    const Names* names = NamesIn(s);
    if (!names) return false;
    into.insert(names->begin(), names->end());
  }
  return true;
}

// Resources made for one page (a dictionary of its own whose categories are
// its own too, as TeX writes them) hold what that page uses: not worth
// decoding its content to find out.
bool WorthPruning(H page, bool sharedResources) {
  if (sharedResources) return true;
  H resources = page.getKey("/Resources");
  if (!resources.isDictionary()) return false;
  for (const char* category : kNamedCategories)
    if (resources.getKey(category).isIndirect()) return true;
  return false;
}

void ResourcePruner::Prune(H page, bool sharedResources) {
  if (!WorthPruning(page, sharedResources)) return;
  std::vector<H> pending = {page};
  while (!pending.empty()) {
    H holder = pending.back();
    pending.pop_back();
    if (holder.isIndirect() && !pruned_.insert(ObjectKey(holder.getObjGen())).second) continue;
    const bool isPage = holder.isDictionary();
    H dict = isPage ? holder : holder.getDict();
    H resources = dict.getKey("/Resources");
    if (!resources.isDictionary()) continue;
    Names names;
    if (!AddNamesOf(isPage ? dict.getKey("/Contents") : holder, names)) continue;

    // What the content may reach without its own resources: forms and
    // Type 3 glyphs without /Resources use these, and so (in some viewers)
    // do annotation appearances.
    bool unknown = false;
    const auto addInherited = [&](H stream) {
      if (stream.isStream() && !stream.getDict().getKey("/Resources").isDictionary() && !AddNamesOf(stream, names))
        unknown = true;
    };
    if (isPage) {
      H annots = dict.getKey("/Annots");
      for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i) {
        H ap = annots.getArrayItem(i).isDictionary() ? annots.getArrayItem(i).getKey("/AP") : H::newNull();
        if (!ap.isDictionary()) continue;
        for (const std::string& k : ap.getKeys()) {
          H look = ap.getKey(k);
          if (look.isStream()) addInherited(look);
          else if (look.isDictionary())
            for (const std::string& state : look.getKeys()) addInherited(look.getKey(state));
        }
      }
    }
    std::unordered_set<std::uint64_t> looked;
    for (size_t before = 0; !unknown && before != names.size();) {
      before = names.size();
      for (const char* category : {"/XObject", "/Pattern", "/Font"}) {
        H entries = resources.getKey(category);
        if (!entries.isDictionary()) continue;
        for (const std::string& key : entries.getKeys()) {
          if (!names.count(key)) continue;
          H value = entries.getKey(key);
          if (value.isIndirect() && !looked.insert(ObjectKey(value.getObjGen())).second) continue;
          // (A stream among the patterns is a tiling pattern, drawn like a form.)
          if (category == std::string("/XObject") ? IsFormXObject(value) : value.isStream()) {
            addInherited(value);
          } else if (value.isDictionary() && value.getKey("/Subtype").isNameAndEquals("/Type3") &&
                     !value.getKey("/Resources").isDictionary()) {
            H procs = value.getKey("/CharProcs");
            if (!procs.isDictionary()) continue;
            for (const std::string& glyph : procs.getKeys()) addInherited(procs.getKey(glyph));
          }
        }
      }
    }
    if (unknown) continue;

    H kept = resources.shallowCopy();
    for (const char* category : kNamedCategories) {
      H entries = resources.getKey(category);
      if (!entries.isDictionary()) continue;
      H subset = H::newDictionary();
      for (const std::string& key : entries.getKeys()) {
        if (!names.count(key)) continue;
        H value = entries.getKey(key);
        subset.replaceKey(key, value);
        if (category == std::string("/XObject") && IsFormXObject(value) &&
            value.getDict().getKey("/Resources").isDictionary())
          pending.push_back(value);
      }
      kept.replaceKey(category, subset);
    }
    dict.replaceKey("/Resources", kept);
  }
}

}  // namespace sheafpdf
