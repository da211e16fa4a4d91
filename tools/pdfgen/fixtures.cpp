/*
 * Registers the generator's test PDFs by name and writes the small ones: destination kinds,
 * looping and very deep outlines, title encodings, damaged, encrypted and form files. MakeFixtures
 * collects them together with the larger writers and the lists from the label and document files,
 * AllFixtures builds that list once, and FindFixture searches it. An entry holds a function that
 * produces its file only when called with a path. Most small writers follow one path: add
 * bookmarks to a PdfBuilder, give them destinations, link and alter the outline by hand where a
 * loop is wanted, then write.
 */
#include "fixtures.h"

#include <qpdf/QUtil.hh>
#include <stdexcept>

#include "destination_kinds.h"
#include "document_fixtures.h"
#include "label_fixtures.h"
#include "pdf_builder.h"

namespace sheafpdfgen {

// These constants get external linkage from their extern declarations in the header, so other code
// can compare what it reads with the same text.
const char kInfoTitle[] = "Sheafcast Fixture Manual";
const char kXmpTitle[] = "Sheafcast Fixture Manual (XMP)";
const char kFieldValue[] = "Filled in";

namespace {

using H = QPDFObjectHandle;

// The /Info title and the XMP title differ, so the title a reader reports shows which of the two
// it took.
void AddInfoAndMetadata(PdfBuilder& pdf) {
  pdf.SetInfo({{"/Title", kInfoTitle}, {"/Author", "Sheafcast"}});
  // The title goes into the XML unescaped, so kXmpTitle must not contain an ampersand or a
  // less-than sign.
  const std::string xmp = std::string(
                              "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                              "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                              "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                              "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
                              "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">") +
                          kXmpTitle +
                          "</rdf:li></rdf:Alt></dc:title>\n</rdf:Description></rdf:RDF></x:xmpmeta>\n"
                          "<?xpacket end=\"w\"?>";
  pdf.SetMetadata(xmp);
}

// Six pages; "Start" goes to page 1, "Target" the given way to page 4. The
// name tree holds fillers so it is several /Kids levels deep.
void WriteDestinationFixture(const std::string& path, DestKind kind) {
  PdfBuilder pdf(6);
  NamedDestinations names;
  // Pages count from 0 here: 0 is page 1, and the 3 for "Target" is page 4.
  ApplyDestination(pdf, pdf.AddBookmark(-1, "Start"), DestKind::PageObject, 0, names);
  ApplyDestination(pdf, pdf.AddBookmark(-1, "Target"), kind, 3, names);
  for (int i = 0; i < 60; ++i) {
    // Adding 100 gives every key three digits, filler.100 to filler.159, so their byte order, by
    // which a name tree is sorted, agrees with their numeric order.
    const std::string key = "filler." + std::to_string(100 + i);
    H value = H::newArray(std::vector<H>{pdf.Page(i % 6), H::newName("/Fit")});
    // Each filler goes into both stores, the name tree and the catalog's /Dests, so a lookup by
    // either route has to find its name among others. The dictionary key takes a leading slash,
    // the tree key does not.
    names.tree.emplace_back(key, value);
    names.dests.replaceKey("/" + key, value);
  }
  // Comes after the fillers and after ApplyDestination, which may have added the target's own
  // name.
  names.WriteInto(pdf, 4);
  pdf.Write(path);
}

// Each new bookmark becomes the parent of the next, giving one branch of the wanted depth. Pages
// go round by remainder: with 3 pages, level 1 leads to index 1 and level 3 to index 0. The
// builder needs at least one page, or the remainder divides by zero.
void WriteChain(PdfBuilder& pdf, int levels) {
  NamedDestinations names;
  int parent = -1;
  for (int level = 1; level <= levels; ++level) {
    parent = pdf.AddBookmark(parent, "Level " + std::to_string(level));
    ApplyDestination(pdf, parent, DestKind::PageObject, level % pdf.PageCount(), names);
  }
}

void WriteDeep(const std::string& path, int levels) {
  PdfBuilder pdf(3);
  WriteChain(pdf, levels);
  pdf.Write(path);
}

// Little-endian text is made by swapping the two bytes of each unit, the mark included: "A" is FE
// FF 00 41 and becomes FF FE 41 00. Surrogate pairs keep their order, as only the bytes inside
// each unit change places.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string be = QUtil::utf8_to_utf16(utf8);  // with its FE FF mark
  if (bigEndian) return be;
  for (size_t i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
  return be;
}

// Adds one top item per title case in the same order, so the item at position i can be checked
// against TitleCases()[i].
void WriteTitles(const std::string& path) {
  PdfBuilder pdf(2);
  NamedDestinations names;
  for (const TitleCase& t : TitleCases())
    ApplyDestination(pdf, pdf.AddBookmark(-1, t.bytes), DestKind::PageObject, 0, names);
  pdf.Write(path);
}

// Three top items A (with a child), B, C; C's /Next leads back to A.
void WriteSiblingLoop(const std::string& path) {
  PdfBuilder pdf(3);
  NamedDestinations names;
  const int a = pdf.AddBookmark(-1, "A");
  pdf.AddBookmark(a, "A1");
  pdf.AddBookmark(-1, "B");
  const int c = pdf.AddBookmark(-1, "C");
  // The regular links come first; C is the last item, and its /Next is then pointed back by hand.
  pdf.LinkOutline();
  pdf.Bookmark(c).replaceKey("/Next", pdf.Bookmark(a));
  pdf.Write(path);
}

// A > B > C, and C's /First is A.
void WriteAncestorLoop(const std::string& path) {
  PdfBuilder pdf(3);
  const int a = pdf.AddBookmark(-1, "A");
  const int b = pdf.AddBookmark(a, "B");
  const int c = pdf.AddBookmark(b, "C");
  // C has no children of its own, so both /First and /Last can be set to A. A walk down then goes
  // A, B, C, A without end unless the reader remembers its ancestors.
  pdf.LinkOutline();
  pdf.Bookmark(c).replaceKey("/First", pdf.Bookmark(a));
  pdf.Bookmark(c).replaceKey("/Last", pdf.Bookmark(a));
  pdf.Write(path);
}

// Both loops in one tree: two cuts, one warning.
void WriteBothLoops(const std::string& path) {
  PdfBuilder pdf(3);
  const int a = pdf.AddBookmark(-1, "A");
  const int b = pdf.AddBookmark(-1, "B");
  const int b1 = pdf.AddBookmark(b, "B1");
  // A walk goes from A to B and down to B1, whose /First leads back to B, the first cut. B's /Next
  // then leads to A again, the second.
  pdf.LinkOutline();
  pdf.Bookmark(b).replaceKey("/Next", pdf.Bookmark(a));
  pdf.Bookmark(b1).replaceKey("/First", pdf.Bookmark(b));
  pdf.Write(path);
}

// Returns the bytes of a sound file with three pages and a bookmark for each, which the damaged
// fixtures then spoil.
std::string SmallWithOutline() {
  PdfBuilder pdf(3);
  NamedDestinations names;
  for (int i = 0; i < 3; ++i)
    ApplyDestination(pdf, pdf.AddBookmark(-1, "Chapter " + std::to_string(i + 1)), DestKind::PageObject, i, names);
  return pdf.WriteToMemory();
}

void WriteDamagedXref(const std::string& path) {
  std::string bytes = SmallWithOutline();
  // Searches from the end, because the last startxref is the one a reader uses.
  const size_t at = bytes.rfind("startxref");
  if (at == std::string::npos) throw std::runtime_error("no startxref");
  // The offset points into the middle of an object.
  const size_t digits = bytes.find_first_of("0123456789", at);
  // Only the number is replaced, whatever its length. It stands after all objects and the
  // cross-reference data, so a shorter number moves nothing that an offset points to.
  const size_t end = bytes.find_first_not_of("0123456789", digits);
  bytes.replace(digits, end - digits, "77");
  WriteBytes(path, bytes);
}

// The cut loses the end of the file, where a reader looks first for the cross-reference offset.
// substr takes at most 300 bytes, so a shorter file would be kept whole.
void WriteTruncated(const std::string& path) {
  const std::string bytes = SmallWithOutline();
  WriteBytes(path, bytes.substr(0, 300));
}

// An empty user password still encrypts the file, but it opens without asking. Options not set
// here, such as the owner password, keep the defaults of WriteOptions.
void WriteEncrypted(const std::string& path, const std::string& user, bool printing) {
  PdfBuilder pdf(3);
  NamedDestinations names;
  ApplyDestination(pdf, pdf.AddBookmark(-1, "Chapter 1"), DestKind::PageObject, 1, names);
  WriteOptions options;
  options.encrypt = true;
  options.userPassword = user;
  options.printing = printing;
  pdf.Write(path, options);
}

void WriteNoPages(const std::string& path) {
  PdfBuilder pdf(0);
  pdf.Write(path);
}

void WriteNoOutline(const std::string& path) {
  PdfBuilder pdf(3);
  pdf.Write(path);
}

void WriteInfoMetadata(const std::string& path) {
  PdfBuilder pdf(3);
  NamedDestinations names;
  ApplyDestination(pdf, pdf.AddBookmark(-1, "Chapter 1"), DestKind::PageObject, 0, names);
  AddInfoAndMetadata(pdf);
  pdf.Write(path);
}

// Page 1: a link to page 3 and a web link; page 2: a filled text field;
// page 3: a comment; page 4: a link to page 1.
void WriteFormsLinks(const std::string& path) {
  PdfBuilder pdf(4);
  NamedDestinations names;
  ApplyDestination(pdf, pdf.AddBookmark(-1, "Forms and links"), DestKind::PageObject, 0, names);
  AddInfoAndMetadata(pdf);
  // Replaces the page's whole /Annots, so all annotations of a page have to be passed in one call.
  const auto annots = [&](int page, std::vector<H> list) { pdf.Page(page).replaceKey("/Annots", H::newArray(list)); };
  const auto link = [&](int to) {
    H l = pdf.Indirect(H::parse("<< /Type /Annot /Subtype /Link /Rect [72 600 300 640] /Border [0 0 1] >>"));
    l.replaceKey("/Dest", H::newArray(std::vector<H>{pdf.Page(to), H::newName("/Fit")}));
    return l;
  };
  annots(0, {link(2), pdf.Indirect(H::parse("<< /Type /Annot /Subtype /Link /Rect [72 500 300 540] "
                                            "/A << /S /URI /URI (https://example.org/) >> >>"))});
  // The appearance shows the same text that /V holds below; a viewer paints the one and a program
  // reading the form takes the other. The value is pasted into a PDF string, so a parenthesis or
  // backslash in it would need escaping.
  H appearance =
      H::newStream(&pdf.Pdf(), std::string("/Tx BMC BT /Helv 12 Tf 2 10 Td (") + kFieldValue + ") Tj ET EMC\n");
  // The handle refers to the stream's own dictionary, so the keys set through it end up in the
  // stream.
  H apDict = appearance.getDict();
  apDict.replaceKey("/Type", H::newName("/XObject"));
  apDict.replaceKey("/Subtype", H::newName("/Form"));
  // The same size as the widget's /Rect, 272 - 72 = 200 wide and 430 - 400 = 30 high, so the text
  // is drawn unscaled.
  apDict.replaceKey("/BBox", H::parse("[0 0 200 30]"));
  H helv = H::newDictionary();
  helv.replaceKey("/Helv", pdf.Font());
  // Shared by the appearance's /Resources and the form's /DR, so /Helv names the same font in
  // both.
  H dr = H::newDictionary();
  dr.replaceKey("/Font", helv);
  apDict.replaceKey("/Resources", dr);
  // Field and widget are merged in one dictionary. It is indirect because both the page's /Annots
  // and the form's /Fields have to refer to the same object.
  H field =
      pdf.Indirect(H::parse("<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /F 4 "
                            "/Rect [72 400 272 430] /DA (/Helv 12 Tf 0 g) >>"));
  field.replaceKey("/V", Bytes(kFieldValue));
  field.replaceKey("/P", pdf.Page(1));
  H ap = H::newDictionary();
  ap.replaceKey("/N", appearance);
  field.replaceKey("/AP", ap);
  annots(1, {field});
  H comment = pdf.Indirect(H::parse("<< /Type /Annot /Subtype /Text /Rect [72 300 92 320] /Contents (A comment) >>"));
  comment.replaceKey("/P", pdf.Page(2));
  annots(2, {comment});
  annots(3, {link(0)});
  H form = H::newDictionary();
  form.replaceKey("/Fields", H::newArray(std::vector<H>{field}));
  form.replaceKey("/DR", dr);
  // Size 0 means that the viewer chooses the size; the field's own /DA sets 12 and takes
  // precedence.
  form.replaceKey("/DA", Bytes("/Helv 0 Tf 0 g"));
  pdf.Catalog().replaceKey("/AcroForm", form);
  pdf.Write(path);
}

// Builds the list in a fixed order. The functions run long after the loops here have ended, so
// each lambda captures its kind or level count by value; a reference would dangle.
std::vector<Fixture> MakeFixtures() {
  std::vector<Fixture> all;
  for (const DestKindInfo& k : kDestKinds)
    all.push_back({k.name, "bookmark \"Target\" goes to page 4 this way (or nowhere)",
                   [kind = k.kind](const std::string& p) { WriteDestinationFixture(p, kind); }});
  all.push_back({"loop-siblings", "a /Next loop among top items", WriteSiblingLoop});
  all.push_back({"loop-ancestor", "a /First leading back to an ancestor", WriteAncestorLoop});
  all.push_back({"loop-both", "both loops, two cuts", WriteBothLoops});
  for (int levels : {60, 1000, 1200})
    all.push_back({"deep-" + std::to_string(levels), std::to_string(levels) + " nested levels",
                   [levels](const std::string& p) { WriteDeep(p, levels); }});
  all.push_back({"titles", "titles in each text encoding, with escapes, NUL and line breaks", WriteTitles});
  all.push_back({"damaged-xref", "a wrong startxref; readable after repair", WriteDamagedXref});
  all.push_back({"truncated", "the first 300 bytes of a PDF", WriteTruncated});
  all.push_back({"not-a-pdf", "a text file", [](const std::string& p) { WriteBytes(p, "This is not a PDF file.\n"); }});
  all.push_back({"encrypted-empty-password", "encrypted, empty user password",
                 [](const std::string& p) { WriteEncrypted(p, "", true); }});
  all.push_back({"encrypted-password", "encrypted, user password \"secret\"",
                 [](const std::string& p) { WriteEncrypted(p, "secret", true); }});
  all.push_back({"no-print", "empty user password, printing forbidden",
                 [](const std::string& p) { WriteEncrypted(p, "", false); }});
  all.push_back({"no-pages", "a document without pages", WriteNoPages});
  all.push_back({"no-outline", "three pages, no bookmarks", WriteNoOutline});
  all.push_back({"info-metadata", "/Info title and XMP metadata", WriteInfoMetadata});
  all.push_back({"forms-links", "link annotations, a text field, a comment, /Info and XMP", WriteFormsLinks});
  // The lambda drops the bookmark list that WriteMixedManual returns.
  all.push_back(
      {"mixed-manual", "40 pages mixing every destination kind", [](const std::string& p) { WriteMixedManual(p); }});
  for (int levels : {1000, 100000})
    all.push_back({"deep-page-tree-" + std::to_string(levels),
                   "the first page " + std::to_string(levels) + " levels deep in the page tree",
                   [levels](const std::string& p) { WriteDeepPageTree(p, levels); }});
  all.push_back({"damaged-page", "page 3 of 4 nested too deep to parse", WriteDamagedPage});
  // 2200 shifted by 20 bits is 2,306,867,200 bytes, more than a signed 32-bit offset can hold
  // (2,147,483,647). The ull suffix keeps the shift itself from overflowing an int.
  all.push_back({"sparse-padded", "10 pages, 2.2 GB of zeros (a sparse hole) before the cross-reference table",
                 [](const std::string& p) { WriteSparsePadded(p, 2200ull << 20); }});
  all.push_back(
      {"huge-stream-length", "96 bytes: a stream /Length of 2^63-1, the largest file offset", WriteHugeStreamLength});
  all.push_back({"shared-big-content", "40 pages sharing a content stream of 100 MB decoded", WriteSharedBigContent});
  all.push_back({"shared-resources", "200 pages, one image each, all in one shared /Resources",
                 [](const std::string& p) { WriteSharedResources(p, 200, 4096); }});
  all.push_back(
      {"named-links", "links by names, indices and actions to pages inside and outside a job", WriteNamedLinks});
  for (Fixture& f : LabelFixtures()) all.push_back(std::move(f));
  // The list is a temporary that lives until the loop ends, so its entries can be moved out.
  for (Fixture& f : DocumentFixtures()) all.push_back(std::move(f));
  return all;
}

}  // namespace

// Built on the first call and kept until the program ends, so references and pointers into it stay
// valid. A call from a global's initializer could come before kDestKinds, defined in another file,
// is constructed.
const std::vector<Fixture>& AllFixtures() {
  static const std::vector<Fixture> all = MakeFixtures();
  return all;
}

// Compares whole names, with case, and returns the first match, or null for an unknown name. The
// pointer leads into the AllFixtures list, so the caller must not delete it.
const Fixture* FindFixture(const std::string& name) {
  for (const Fixture& f : AllFixtures())
    if (f.name == name) return &f;
  return nullptr;
}

// In each pair the first string is the raw bytes for the title and the second the UTF-8 expected
// from reading it; where the input cannot be decoded, the second holds a replacement character.
const std::vector<TitleCase>& TitleCases() {
  // Strings with a NUL byte are given their length, as in the 10 bytes of "NUL", NUL, "inside";
  // without it the string would end at the NUL. Literals are split where a letter such as "e" or
  // "A" follows a hex escape, which would otherwise take that letter as another digit.
  static const std::vector<TitleCase> cases = {
      {"Plain title", "Plain title"},
      {"Escapes ( ) \\ and\ttab", "Escapes ( ) \\ and\ttab"},
      {"Line\nbreak\rreturn", "Line\nbreak\rreturn"},
      {std::string("NUL\0inside", 10), std::string("NUL\0inside", 10)},
      {Utf16("Gr\xC3\xBC\xC3\x9F"
             "e \xE2\x9C\x93 \xF0\x9F\x98\x80",
             true),
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x9C\x93 \xF0\x9F\x98\x80"},
      {Utf16("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xF0\x9F\x98\x80", false),
       "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC \xF0\x9F\x98\x80"},
      {"\xEF\xBB\xBF\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {"Caf\xE9 \x80 \x84 \x92", "Caf\xC3\xA9 \xE2\x80\xA2 \xE2\x80\x94 \xE2\x84\xA2"},
      {"\xEF\xBB\xBFok\xFF"
       "end",
       "ok\xEF\xBF\xBD"
       "end"},
      {std::string("\xFE\xFF\xD8\x00\x00\x41", 6),
       "\xEF\xBF\xBD"
       "A"},
  };
  return cases;
}

}  // namespace sheafpdfgen
