/*
 * Writes the PDFs that exercise what survives when a document is cut into jobs: an outline with
 * page labels and metadata, a set of layers, and two encrypted files. Each writer fills a
 * PdfBuilder in memory, edits qpdf object handles and calls Write last, so everything has to be
 * attached to a page, a bookmark or the catalog before that call. DocumentFixtures pairs the
 * writers with names and descriptions, and nothing is written until a caller runs an entry's
 * function with a path.
 */
#include "document_fixtures.h"

#include <iterator>

#include "destination_kinds.h"
#include "pdf_builder.h"

namespace sheafpdfgen {

// The extern declaration in the header gives this array external linkage; without that include a
// const at namespace scope would be local to this file.
const char kRestrictedOwnerPassword[] = "owner-of-the-manual";

namespace {

using H = QPDFObjectHandle;

// One outline row. Rows stand in reading order, and a row may be at most one level deeper than the
// row before it, because WriteJobOutline finds the parent from the rows already seen.
struct Mark {
  // 1 is a top item.
  int level;
  const char* title;
  DestKind kind;
  // Counts from 0, so 23 is the last of the 24 pages.
  int page;
  const char* extra;  // more keys of the item ("/C [1 0 0] /F 3"), or ""
};

// 24 pages in four parts. Some bookmarks lead out of their part (1.3 into
// chapter 2, 3.1 back into chapter 1); 1.1 shares chapter 1's first page;
// chapter 1 is closed, in red and bold; 1.4 is a web link.
const Mark kMarks[] = {
    {1, "Front matter", DestKind::PageObject, 0, ""},
    {2, "Preface", DestKind::NameInDests, 1, "/F 1"},
    {2, "Contents", DestKind::StringInNameTreeDict, 2, ""},
    {1, "Chapter 1", DestKind::GoToAction, 4, "/C [1 0 0] /F 2 /Count -1"},
    {2, "1.1 Start", DestKind::PageObject, 4, ""},
    {2, "1.2 Middle", DestKind::StringInNameTree, 6, "/C [0 0.5 0]"},
    {3, "1.2.1 Deep", DestKind::NameInDestsDict, 7, "/F 3"},
    {2, "1.3 Crossing into chapter 2", DestKind::PageObject, 12, ""},
    {3, "1.3.1 Child of the crossing", DestKind::PageObject, 9, ""},
    {2, "1.4 Web", DestKind::Uri, 0, ""},
    {1, "Chapter 2", DestKind::StringInNameTreeDict, 12, ""},
    {2, "2.1 Fit width", DestKind::PageObject, 13, ""},
    {2, "2.2 Appendix", DestKind::NameInDests, 16, "/Count -1"},
    {3, "2.2.1 Closed child", DestKind::PageIndex, 17, ""},
    {1, "Chapter 3", DestKind::PageObject, 18, ""},
    {2, "3.1 Back into chapter 1", DestKind::PageObject, 5, ""},
    {2, "3.2 Roman", DestKind::GoToAction, 21, ""},
    {1, "Index", DestKind::PageObject, 23, ""},
};

// Front matter i-iv, chapter 1 from 1, chapter 2 B-1.., an appendix App-A..
// from its middle, then roman from X.
const char* const kLabels[][2] = {
    {"0", "<< /S /r >>"},         {"4", "<< /S /D >>"}, {"12", "<< /S /D /P (B-) >>"}, {"16", "<< /S /A /P (App-) >>"},
    {"20", "<< /S /R /St 10 >>"},
};

// Builds the tree from kMarks in one pass, then links it, then changes single items, and adds the
// document-wide entries last.
void WriteJobOutline(const std::string& path) {
  PdfBuilder pdf(24);
  NamedDestinations names;
  // Item numbers of the current row's ancestors, outermost first.
  std::vector<int> open;
  for (const Mark& m : kMarks) {
    // Cuts the stack back to the ancestors of this row. After "1.2 Middle" it holds items 3 and 5:
    // the level 3 row "1.2.1 Deep" keeps both and hangs under 5, then the level 2 row "1.3" keeps
    // only 3, which is Chapter 1. A skipped level would make resize pad with 0 and hang the row
    // under item 0.
    open.resize(size_t(m.level - 1));
    // Items are numbered in the order they are added, so an item's number is also its row in
    // kMarks. The loop over the extras and the fixed item 11 ("2.1 Fit width") below rely on this;
    // a row inserted above 2.1 shifts that number.
    const int item = pdf.AddBookmark(open.empty() ? -1 : open.back(), m.title);
    ApplyDestination(pdf, item, m.kind, m.page, names);
    open.push_back(item);
  }
  // Has to come before the extras: a closed item's new /Count is made from the one it already has.
  pdf.LinkOutline();
  for (size_t i = 0; i < std::size(kMarks); ++i) {
    H item = pdf.Bookmark(int(i));
    // An empty extra parses to an empty dictionary, so such an item stays as it is. The -1 in
    // "/Count -1" only marks the item as closed; the number itself is not used.
    H extra = H::parse(std::string("<< ") + kMarks[i].extra + " >>");
    for (const std::string& key : extra.getKeys()) {
      // A closed item: its count of descendants, made negative.
      if (key == "/Count") item.replaceKey(key, H::newInteger(-item.getKey("/Count").getIntValue()));
      else item.replaceKey(key, extra.getKey(key));
    }
  }
  // 2.1's view: the page's width, from a height.
  pdf.Bookmark(11).replaceKey("/Dest",
                              H::newArray(std::vector<H>{pdf.Page(13), H::newName("/FitH"), H::newInteger(500)}));
  // The destinations have been gathering in names during the first loop, so they can be written
  // only after every row has been applied.
  names.WriteInto(pdf, 4);
  std::vector<H> nums;
  for (const auto& l : kLabels) {
    // A number tree's array alternates key and value, with the keys ascending. Each key is the
    // zero-based page where a range starts: from 20 the style is roman starting at 10, so page
    // index 20 is X and 21, where "3.2 Roman" leads, is XI.
    nums.push_back(H::newInteger(std::stoi(l[0])));
    nums.push_back(H::parse(l[1]));
  }
  pdf.SetPageLabels(nums);
  pdf.SetInfo({{"/Title", "The Whole Manual"},
               {"/Author", "Sheafcast"},
               {"/Subject", "Jobs that keep their bookmarks"},
               {"/Keywords", "outline, labels"},
               {"/CreationDate", "D:20260101120000Z"}});
  // The title has a default and a German text, so a reader has to choose by language. The default
  // equals the /Info title.
  const std::string xmp =
      "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
      "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
      "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">The Whole Manual</rdf:li>"
      "<rdf:li xml:lang=\"de\">Das ganze Handbuch</rdf:li></rdf:Alt></dc:title>\n"
      "<dc:creator><rdf:Seq><rdf:li>Sheafcast</rdf:li></rdf:Seq></dc:creator>\n"
      "</rdf:Description></rdf:RDF></x:xmpmeta>\n<?xpacket end=\"w\"?>";
  pdf.SetMetadata(xmp);
  pdf.Catalog().replaceKey("/Lang", Bytes("en-GB"));
  pdf.Catalog().replaceKey("/PageLayout", H::newName("/TwoPageRight"));
  pdf.Catalog().replaceKey("/PageMode", H::newName("/UseOutlines"));
  pdf.Catalog().replaceKey("/ViewerPreferences", H::parse("<< /FitWindow true /Direction /L2R >>"));
  WriteOptions options;
  options.objectStreams = true;
  pdf.Write(path, options);
}

// Draws a filled box in a layer (or in none when `group` is empty).
void AddBox(PdfBuilder& pdf, int page, const std::string& group, const char* colour, int y) {
  // /Contents may be one stream or an array of them. Either way a new array is built with the old
  // streams first, so the box paints over what is there and an existing array is not changed in
  // place. Page 1 of the layers file passes here three times and gains one stream each time.
  H p = pdf.Page(page);
  // The colour is the three operands of rg and y is the bottom edge: "1 0 0" at 500 fills from 500
  // to 580. The colour stays set for later streams, so each box sets its own.
  std::string content = colour + std::string(" rg 72 ") + std::to_string(y) + " 300 80 re f\n";
  // The name after /OC is looked up in the page's /Properties, which the caller has to fill; the
  // marked content ties the box to the layer through that entry.
  if (!group.empty()) content = "/OC /" + group + " BDC\n" + content + "EMC\n";
  H contents = p.getKey("/Contents");
  std::vector<H> streams = {contents.isArray() ? contents.getArrayItem(0) : contents};
  if (contents.isArray())
    for (int i = 1; i < contents.getArrayNItems(); ++i) streams.push_back(contents.getArrayItem(i));
  streams.push_back(H::newStream(&pdf.Pdf(), content));
  p.replaceKey("/Contents", H::newArray(streams));
}

// Five pages, three layers: "Draft" hidden by default, "Screen" shown but
// kept off paper, "Notes" shown everywhere; page 5 uses none, and "Unused"
// is drawn on no page at all.
void WriteLayers(const std::string& path) {
  PdfBuilder pdf(5);
  // The name and usage are pasted in as PDF syntax, so a name with an unbalanced parenthesis would
  // not parse. The group is made indirect because pages, /OCGs, /OFF and /AS must all refer to the
  // same object.
  const auto group = [&](const std::string& name, const std::string& usage) {
    return pdf.Indirect(H::parse("<< /Type /OCG /Name (" + name + ") " + usage + " >>"));
  };
  H draft = group("Draft", "");
  H screen = group("Screen", "/Usage << /Print << /PrintState /OFF >> /View << /ViewState /ON >> >>");
  H notes = group("Notes", "");
  H unused = group("Unused", "");
  struct Use {
    int page;
    const char* name;
    H group;
    const char* colour;
    int y;
  };
  const Use uses[] = {{0, "Dr", draft, "1 0 0", 500},
                      {0, "Sc", screen, "0 0 1", 380},
                      {1, "Sc", screen, "0 0.6 0", 500},
                      {2, "No", notes, "0.5 0 0.5", 500},
                      {3, "Dr", draft, "1 0.5 0", 500}};
  for (const Use& u : uses) {
    H resources = pdf.Page(u.page).getKey("/Resources");
    // Page 1 uses two layers: the first creates /Properties and the second adds to it. Creating it
    // afresh each time would drop the first name.
    if (!resources.getKey("/Properties").isDictionary()) resources.replaceKey("/Properties", H::newDictionary());
    resources.getKey("/Properties").replaceKey(std::string("/") + u.name, u.group);
    AddBox(pdf, u.page, u.name, u.colour, u.y);
  }
  for (int p = 0; p < 5; ++p) AddBox(pdf, p, "", "0.8 0.8 0.8", 200);  // on every page, in no layer
  H properties = H::newDictionary();
  properties.replaceKey("/OCGs", H::newArray(std::vector<H>{draft, screen, notes, unused}));
  H d = H::parse("<< /Name (Default) /BaseState /ON >>");
  // With /BaseState /ON every group starts visible, so only the hidden ones are listed.
  d.replaceKey("/OFF", H::newArray(std::vector<H>{draft, unused}));
  d.replaceKey("/Order", H::newArray(std::vector<H>{Bytes("Layers"), draft, screen, notes, unused}));
  // A group's /Usage takes effect through these entries: on the print event a viewer applies
  // Screen's /PrintState /OFF, on the view event its /ViewState /ON.
  H print = H::parse("<< /Event /Print /Category [/Print] >>");
  print.replaceKey("/OCGs", H::newArray(std::vector<H>{screen}));
  H view = H::parse("<< /Event /View /Category [/View] >>");
  view.replaceKey("/OCGs", H::newArray(std::vector<H>{screen}));
  d.replaceKey("/AS", H::newArray(std::vector<H>{print, view}));
  properties.replaceKey("/D", d);
  pdf.Catalog().replaceKey("/OCProperties", properties);
  pdf.Catalog().replaceKey(
      "/OutputIntents",
      H::newArray(std::vector<H>{pdf.Indirect(
          H::parse("<< /Type /OutputIntent /S /GTS_PDFX /OutputConditionIdentifier (CGATS TR 001) /Info (SWOP) >>"))}));
  // One title for each page, in page order.
  const char* titles[] = {"Both layers", "Screen only", "Notes", "Draft again", "No layer"};
  for (int p = 0; p < 5; ++p)
    pdf.Bookmark(pdf.AddBookmark(-1, titles[p]))
        .replaceKey("/Dest", H::newArray(std::vector<H>{pdf.Page(p), H::newName("/Fit")}));
  pdf.Write(path);
}

// The method picks the encryption, 6 for the AES-256 fixture and 4 for the AES-128 one. The user
// password and the printing permission are not set here, so the defaults of WriteOptions apply.
void WriteRestricted(const std::string& path, int method) {
  PdfBuilder pdf(6);
  // Bookmarks on page indices 0, 2 and 4 become Part 1, Part 2 and Part 3, two pages each.
  for (int p = 0; p < 6; p += 2)
    pdf.Bookmark(pdf.AddBookmark(-1, "Part " + std::to_string(p / 2 + 1)))
        .replaceKey("/Dest", H::newArray(std::vector<H>{pdf.Page(p), H::newName("/Fit")}));
  pdf.SetInfo({{"/Title", "Restricted"}});
  WriteOptions options;
  options.encrypt = true;
  options.ownerPassword = kRestrictedOwnerPassword;
  options.method = method;
  options.extract = false;
  options.modify = false;
  pdf.Write(path, options);
}

}  // namespace

// Returns a new list on every call, so the caller may move the entries out.
std::vector<Fixture> DocumentFixtures() {
  return {
      {"job-outline", "24 pages, bookmarks leading across parts, labels with prefixes and restarts, info and XMP",
       WriteJobOutline},
      {"layers", "a layer hidden by default, one kept off paper, one shown, one unused; output intents", WriteLayers},
      {"encrypted-restricted-aes256", "AES-256 (R6), owner password, no copying or changes",
       [](const std::string& p) { WriteRestricted(p, 6); }},
      {"encrypted-restricted-aes128", "AES-128 (R4), owner password, no copying or changes",
       [](const std::string& p) { WriteRestricted(p, 4); }},
  };
}

}  // namespace sheafpdfgen
