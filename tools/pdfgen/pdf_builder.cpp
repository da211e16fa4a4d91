/*
 * Assembles a PDF in memory with qpdf and writes it out. The constructor creates the pages and
 * their tree; callers then add bookmarks, names, labels and metadata in whatever order suits them.
 * Bookmarks are kept in items_ as indices until writing, when LinkOutline turns them into the
 * linked outline objects if linked_ says they have changed. Write passes through WriteToMemory,
 * which applies the WriteOptions, and WriteBytes, which throws if the file cannot be written.
 */
#include "pdf_builder.h"

#include <algorithm>
#include <fstream>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

namespace sheafpdfgen {
namespace {

using H = QPDFObjectHandle;

H Name(const char* n) { return H::newName(n); }

H Box(double x0, double y0, double x1, double y1) {
  return H::newArray(std::vector<H>{H::newReal(x0, 1), H::newReal(y0, 1), H::newReal(x1, 1), H::newReal(y1, 1)});
}

}  // namespace

// The bytes are stored as they are, with no text conversion, so a caller with a title beyond ASCII
// has to encode it first.
QPDFObjectHandle Bytes(const std::string& s) { return H::newString(s); }

// Pages are numbered from 1 in their text but from 0 in pages_. A fanout of 1 or less puts them
// all directly under the root.
PdfBuilder::PdfBuilder(int pages, int fanout) {
  pdf_.emptyPDF();
  pdf_.setSuppressWarnings(true);
  font_ = pdf_.makeIndirectObject(
      H::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
  H root = pdf_.getRoot().getKey("/Pages");
  std::vector<H> nodes;
  for (int i = 0; i < pages; ++i) {
    H page = pdf_.makeIndirectObject(H::newDictionary());
    page.replaceKey("/Type", Name("/Page"));
    page.replaceKey("/MediaBox", Box(0, 0, 612, 792));
    H fonts = H::newDictionary();
    fonts.replaceKey("/F1", font_);
    H resources = H::newDictionary();
    resources.replaceKey("/Font", fonts);
    page.replaceKey("/Resources", resources);
    const std::string content = "BT /F1 36 Tf 72 700 Td (Page " + std::to_string(i + 1) + ") Tj ET\n";
    page.replaceKey("/Contents", H::newStream(&pdf_, content));
    pages_.push_back(page);
    nodes.push_back(page);
  }
  // Group the pages into inner nodes until the root's kids fit the fanout.
  std::vector<int> counts(nodes.size(), 1);
  // Each round replaces the nodes by their parents: 1500 pages with a fanout of 10 become 150,
  // then 15, then 2 nodes, which go under the root. A fanout of 1 would never shrink the list,
  // hence the first test.
  while (fanout > 1 && nodes.size() > size_t(fanout)) {
    std::vector<H> grouped;
    std::vector<int> groupedCounts;
    for (size_t i = 0; i < nodes.size(); i += size_t(fanout)) {
      H node = pdf_.makeIndirectObject(H::newDictionary());
      node.replaceKey("/Type", Name("/Pages"));
      H kids = H::newArray();
      int count = 0;
      for (size_t k = i; k < std::min(nodes.size(), i + size_t(fanout)); ++k) {
        kids.appendItem(nodes[k]);
        nodes[k].replaceKey("/Parent", node);
        // /Count is the number of pages below a node, not of its direct kids, so the totals are
        // carried up from round to round.
        count += counts[k];
      }
      node.replaceKey("/Kids", kids);
      node.replaceKey("/Count", H::newInteger(count));
      grouped.push_back(node);
      groupedCounts.push_back(count);
    }
    nodes = grouped;
    counts = groupedCounts;
  }
  H kids = H::newArray();
  for (H& n : nodes) {
    kids.appendItem(n);
    n.replaceKey("/Parent", root);
  }
  root.replaceKey("/Kids", kids);
  root.replaceKey("/Count", H::newInteger(pages));
}

// Returns the index by which later calls name this bookmark. The parent is such an index, or
// negative for the top level, so a parent always precedes its children, and LinkOutline relies on
// that. Clearing linked_ makes the next write rebuild the links.
int PdfBuilder::AddBookmark(int parent, const std::string& titleBytes) {
  H item = pdf_.makeIndirectObject(H::newDictionary());
  item.replaceKey("/Title", Bytes(titleBytes));
  items_.push_back({item, parent, {}});
  const int index = int(items_.size()) - 1;
  (parent < 0 ? topItems_ : items_.at(size_t(parent)).children).push_back(index);
  linked_ = false;
  return index;
}

// Without bookmarks the catalog is left alone and gets no /Outlines.
void PdfBuilder::LinkOutline() {
  linked_ = true;
  if (items_.empty()) return;
  H outlines = pdf_.makeIndirectObject(H::parse("<< /Type /Outlines >>"));
  // Open descendants per item: children come after their parents.
  std::vector<int> descendants(items_.size(), 0);
  // Going backwards, an item's own total is complete before it is added to its parent's. A chapter
  // with three sections gets 3, and the part above it 1 + 3 = 4.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].parent >= 0) descendants[size_t(items_[i].parent)] += 1 + descendants[i];
  // Chains the children by /Prev and /Next and ties them to their parent. The list must not be
  // empty, because front() and back() are read. A positive /Count marks the parent as open, so the
  // whole outline shows expanded.
  const auto link = [&](H parent, const std::vector<int>& children, int count) {
    parent.replaceKey("/First", items_[size_t(children.front())].item);
    parent.replaceKey("/Last", items_[size_t(children.back())].item);
    parent.replaceKey("/Count", H::newInteger(count));
    for (size_t k = 0; k < children.size(); ++k) {
      H child = items_[size_t(children[k])].item;
      child.replaceKey("/Parent", parent);
      if (k > 0) child.replaceKey("/Prev", items_[size_t(children[k - 1])].item);
      if (k + 1 < children.size()) child.replaceKey("/Next", items_[size_t(children[k + 1])].item);
    }
  };
  int total = 0;
  for (int t : topItems_) total += 1 + descendants[size_t(t)];
  link(outlines, topItems_, total);
  for (size_t i = 0; i < items_.size(); ++i)
    if (!items_[i].children.empty()) link(items_[i].item, items_[i].children, descendants[i]);
  pdf_.getRoot().replaceKey("/Outlines", outlines);
  // Asks the viewer to show the outline panel when the document opens.
  pdf_.getRoot().replaceKey("/PageMode", Name("/UseOutlines"));
}

// Keys carry their leading slash, as in /Title. A second call replaces the whole dictionary
// instead of adding to it.
void PdfBuilder::SetInfo(const std::vector<std::pair<std::string, std::string>>& entries) {
  QPDFObjectHandle info = Indirect(QPDFObjectHandle::newDictionary());
  for (const auto& [key, value] : entries) info.replaceKey(key, Bytes(value));
  pdf_.getTrailer().replaceKey("/Info", info);
}

void PdfBuilder::SetMetadata(const std::string& xmp) {
  QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf_, xmp);
  metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
  metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
  Catalog().replaceKey("/Metadata", metadata);
}

// Takes the /Nums array ready made, page index and label dictionary in turn. Nothing is sorted or
// checked here, so the caller must list the pages in ascending order.
void PdfBuilder::SetPageLabels(const std::vector<QPDFObjectHandle>& nums) {
  QPDFObjectHandle labels = QPDFObjectHandle::newDictionary();
  labels.replaceKey("/Nums", QPDFObjectHandle::newArray(nums));
  Catalog().replaceKey("/PageLabels", Indirect(labels));
}

// Builds the tree from the leaves up: 3000 names with a fanout of 32 make 94 leaves, then 3 nodes,
// then the root. Duplicate names are all kept.
void PdfBuilder::SetNameTree(std::vector<std::pair<std::string, QPDFObjectHandle>> entries, size_t fanout) {
  // Readers search a name tree by the byte order of its keys, which std::string comparison gives;
  // page.10 therefore comes before page.2.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  // With 0 the loops below would never advance, and with 1 a level would never get smaller.
  fanout = std::max<size_t>(fanout, 2);
  struct Node {
    H node;
    std::string low, high;
  };
  std::vector<Node> level;
  for (size_t i = 0; i < entries.size(); i += fanout) {
    H names = H::newArray();
    const size_t end = std::min(entries.size(), i + fanout);
    for (size_t k = i; k < end; ++k) {
      names.appendItem(Bytes(entries[k].first));
      names.appendItem(entries[k].second);
    }
    H leaf = pdf_.makeIndirectObject(H::newDictionary());
    leaf.replaceKey("/Names", names);
    level.push_back({leaf, entries[i].first, entries[end - 1].first});
  }
  while (level.size() > fanout) {
    std::vector<Node> upper;
    for (size_t i = 0; i < level.size(); i += fanout) {
      H kids = H::newArray();
      const size_t end = std::min(level.size(), i + fanout);
      for (size_t k = i; k < end; ++k) kids.appendItem(level[k].node);
      H node = pdf_.makeIndirectObject(H::newDictionary());
      node.replaceKey("/Kids", kids);
      upper.push_back({node, level[i].low, level[end - 1].high});
    }
    level = upper;
  }
  H root;
  if (level.size() == 1) {
    root = level.front().node;  // a single leaf is the root: no /Limits
  } else {
    // Also reached with no entries at all, when the root gets an empty /Kids array.
    H kids = H::newArray();
    for (const Node& n : level) kids.appendItem(n.node);
    root = pdf_.makeIndirectObject(H::newDictionary());
    root.replaceKey("/Kids", kids);
  }
  // Every node but the root states the range of keys below it.
  std::vector<H> pending;
  if (root.hasKey("/Kids")) pending.push_back(root);
  while (!pending.empty()) {
    H node = pending.back();
    pending.pop_back();
    H kids = node.getKey("/Kids");
    for (int i = 0; i < kids.getArrayNItems(); ++i) {
      H kid = kids.getArrayItem(i);
      // The range of a kid is found by following first kids down to its lowest leaf and last kids
      // down to its highest.
      H lowest = kid, highest = kid;
      while (lowest.hasKey("/Kids")) lowest = lowest.getKey("/Kids").getArrayItem(0);
      while (highest.hasKey("/Kids")) {
        H k = highest.getKey("/Kids");
        highest = k.getArrayItem(k.getArrayNItems() - 1);
      }
      H lowNames = lowest.getKey("/Names"), highNames = highest.getKey("/Names");
      // /Names alternates key and value, so the last key is the second item from the end.
      kid.replaceKey("/Limits", H::newArray(std::vector<H>{lowNames.getArrayItem(0),
                                                           highNames.getArrayItem(highNames.getArrayNItems() - 2)}));
      if (kid.hasKey("/Kids")) pending.push_back(kid);
    }
  }
  // Reuses a /Names dictionary that is already there, so its other entries survive.
  H names = pdf_.getRoot().getKey("/Names");
  if (!names.isDictionary()) {
    names = H::newDictionary();
    pdf_.getRoot().replaceKey("/Names", names);
  }
  names.replaceKey("/Dests", root);
}

std::string PdfBuilder::WriteToMemory(const WriteOptions& options) {
  // Bookmarks added after an earlier write are linked here before the next one.
  if (!linked_) LinkOutline();
  QPDFWriter writer(pdf_);
  writer.setOutputMemory();
  writer.setStaticID(true);  // the same fixture each time
  if (options.objectStreams) writer.setObjectStreamMode(qpdf_o_generate);
  // Passes stream data through as it was supplied. Otherwise qpdf could decode and recompress it,
  // and a stream deflated twice on purpose would lose that form.
  if (options.keepStreams) {
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
  }
  // Method 4 selects revision 4 with AES, and every other value gets revision 6. In both, the one
  // modify flag governs assembling, annotating, form filling and other changes, while access for
  // screen readers is always granted.
  if (options.encrypt && options.method == 4)
    writer.setR4EncryptionParametersInsecure(
        options.userPassword.c_str(), options.ownerPassword.c_str(), true, options.extract, options.modify,
        options.modify, options.modify, options.modify, options.printing ? qpdf_r3p_full : qpdf_r3p_none, true, true);
  else if (options.encrypt)
    writer.setR6EncryptionParameters(options.userPassword.c_str(), options.ownerPassword.c_str(), true, options.extract,
                                     options.modify, options.modify, options.modify, options.modify,
                                     options.printing ? qpdf_r3p_full : qpdf_r3p_none, true);
  writer.write();
  std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
  // The size is passed explicitly because PDF data may contain zero bytes, at which a plain C
  // string would end.
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

void PdfBuilder::Write(const std::string& path, const WriteOptions& options) {
  WriteBytes(path, WriteToMemory(options));
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // Binary mode matters because translated line ends would shift the byte offsets that the
  // cross-reference table records.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes the last bytes, so the single test below catches a failed open, a failed write
  // and a failed flush alike.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace sheafpdfgen
