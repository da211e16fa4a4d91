// What a job's file keeps of its document: the bookmarks that lead into it,
// its pages' labels, its own title, the layers and their states, the
// encryption; each file clean by qpdf --check, each page drawn as in the
// document, on screen and in print.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <qpdf/QPDF.hh>
#include <sstream>

#include "front/pdf/pdf_job_info.h"
#include "front/pdf/pdf_page_labels.h"
#include "front/pdf/pdf_text.h"
#include "pdf_fixture_dir.h"
#include "tools/pdfgen/document_fixtures.h"
#include "tools/pdfgen/fixtures.h"

namespace {

using sheafpdf::JobContent;
using sheafpdf::PageRange;
using sheafpdftest::FixtureDir;
using sheafpdftest::Paths;
using sheafpdftest::SharedFixtures;
using H = QPDFObjectHandle;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

class JobDocumentsTest : public SharedFixtures<> {};

// A file read directly through qpdf, so that what a job holds is judged from its objects and not
// by the code that wrote it. Only the decoding of titles is borrowed from the project.
struct Opened {
  explicit Opened(const std::string& path, const std::string& password = "") {
    // Keeps qpdf's warnings off the test's output; ExpectClean is where they count.
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str(), password.empty() ? nullptr : password.c_str());
    pages = pdf.getAllPages();
  }
  // The page handles refer to objects of this document. Declared first, it is destroyed after
  // them.
  QPDF pdf;
  std::vector<H> pages;

  // The page (from 1) an explicit destination leads to in this file, 0 for none.
  int PageOf(H dest) {
    // An explicit destination is an array whose first item refers to the page object. A name, a
    // bare page number or an empty array therefore gives 0.
    if (!dest.isArray() || dest.getArrayNItems() < 1 || !dest.getArrayItem(0).isIndirect()) return 0;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].getObjGen() == dest.getArrayItem(0).getObjGen()) return int(i) + 1;
    return 0;
  }

  // One line per bookmark, indented by depth: "title -> page", then its
  // /Count, /C and /F where it has them, or its action's kind.
  std::vector<std::string> Outline() {
    // Without an outline the list is empty; with one, it starts with the line for the root's
    // /Count. The number of bookmarks is thus the size less one.
    std::vector<std::string> lines;
    H outlines = pdf.getRoot().getKey("/Outlines");
    if (!outlines.isDictionary()) return lines;
    lines.push_back("count " + outlines.getKey("/Count").unparse());
    Walk(outlines.getKey("/First"), outlines, 0, lines);
    return lines;
  }
  std::string Title() {
    // A missing /Info or /Title gives null at each step, which ends as "(none)" and can't be
    // confused with an empty title.
    H t = pdf.getTrailer().getKey("/Info").getKey("/Title");
    return t.isString() ? sheafpdf::TextStringToUtf8(t.getStringValue()) : "(none)";
  }
  std::string Xmp() {
    H m = pdf.getRoot().getKey("/Metadata");
    if (!m.isStream()) return "";
    // getStreamData returns the decoded bytes, so the searches for text also work when the packet
    // is stored compressed.
    std::shared_ptr<Buffer> b = m.getStreamData();
    return std::string(reinterpret_cast<const char*>(b->getBuffer()), b->getSize());
  }

 private:
  // Follows /Next along one level and calls itself for each item's children. On the way it checks
  // the links that a viewer relies on: /Parent on each item, /Prev from the second on, and /Last
  // of the parent once the level ends. A level without items checks nothing.
  void Walk(H item, H parent, int depth, std::vector<std::string>& lines) {
    // Null stands for "no item yet": the first of a level has no neighbour to compare /Prev with.
    H previous = H::newNull();
    for (; item.isDictionary(); item = item.getKey("/Next")) {
      // Object numbers are compared, not contents, because the link must lead to that very object
      // and not to a copy that looks alike.
      EXPECT_EQ(item.getKey("/Parent").getObjGen(), parent.getObjGen());
      if (!previous.isNull()) {
        EXPECT_EQ(item.getKey("/Prev").getObjGen(), previous.getObjGen());
      }
      // Two spaces for each level, so a bookmark at depth 2 starts after four. The expected
      // outlines rely on this.
      std::string line(size_t(depth) * 2, ' ');
      line += sheafpdf::TextStringToUtf8(item.getKey("/Title").getStringValue());
      if (item.hasKey("/Dest")) line += " -> " + std::to_string(PageOf(item.getKey("/Dest")));
      if (item.hasKey("/A")) line += " " + item.getKey("/A").getKey("/S").unparse();
      for (const char* key : {"/Count", "/C", "/F"})
        if (item.hasKey(key)) line += std::string(" ") + key + " " + item.getKey(key).unparse();
      lines.push_back(line);
      // Children come straight after their parent's line, giving the order in which a viewer lists
      // an open outline.
      Walk(item.getKey("/First"), item, depth + 1, lines);
      previous = item;
    }
    // After the loop this is the last sibling, the one that the parent's /Last must name.
    if (!previous.isNull()) {
      EXPECT_EQ(parent.getKey("/Last").getObjGen(), previous.getObjGen());
    }
  }
};

// The document and its jobs are read by the same function, so their labels can be compared as
// plain text, whatever ranges the files use to store them.
std::vector<std::string> LabelsOf(const std::string& path, const std::string& password = "") {
  sheafpdf::PdfDocument doc(path, nullptr, password);
  return doc.ReadPageLabels(nullptr);
}

// Runs a shell command and returns its output and errors together. A failure adds "[exit N]",
// where N is the raw wait status and not the exit code: a command that exits with 1 gives "[exit
// 256]".
std::string Run(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  char chunk[4096];
  size_t n;
  while (pipe && (n = fread(chunk, 1, sizeof chunk, pipe.get())) > 0) out.append(chunk, n);
  // release() hands the pipe over so that it is closed once, here, where the status is wanted.
  // Until then the pointer closes it if an exception leaves the function.
  const int status = pclose(pipe.release());
  return out + (status == 0 ? "" : "[exit " + std::to_string(status) + "]");
}

// qpdf --check says nothing is wrong.
void ExpectClean(const std::string& path, const std::string& password = "") {
  // The path stands in single quotes for the shell, so it must hold none itself.
  const std::string out = Run("qpdf --check" + (password.empty() ? "" : " --password=" + password) + " '" + path + "'");
  EXPECT_THAT(out, HasSubstr("No syntax or stream encoding errors found")) << path;
  EXPECT_THAT(out, Not(HasSubstr("WARNING"))) << path;
  EXPECT_THAT(out, Not(HasSubstr("[exit"))) << path;
}

// The "job-outline" fixture cut at its top level, and one job made from
// 1.1, which shares chapter 1's first pages.
const std::vector<PageRange> kOutlineJobs = {{0, 3, 0},    {4, 11, 3},   {12, 17, 10},
                                             {18, 22, 14}, {23, 23, 17}, {4, 5, 4}};

// What one job must show: its title in /Info, and the lines that Opened::Outline returns, the
// root's count first.
struct ExpectedJob {
  std::string title;
  std::vector<std::string> outline;
};

// In the order of kOutlineJobs, as the test pairs them by index. The third number of a range is
// the index of the bookmark that names the job: 3 is "Chapter 1", and 4 is "1.1 Start", its first
// child.
const std::vector<ExpectedJob>& ExpectedOutlineJobs() {
  // A positive /Count is an open item, a negative one a closed item, and the number is what shows
  // when it is open. Chapter 1 has -5: 1.1, 1.2, the open 1.2's child, 1.3.1 and 1.4. The root
  // counts what shows at once, here the closed chapter and 3.1, so 2. Counts are thus worked out
  // anew for each job: in the last one the same chapter has -1, as only 1.1 is left.
  static const std::vector<ExpectedJob> jobs = {
      {"Front matter", {"count 3", "Front matter -> 1 /Count 2", "  Preface -> 2 /F 1", "  Contents -> 3"}},
      // 1.3 leads into chapter 2 and goes; its child stays, under chapter 1;
      // 3.1, of chapter 3, leads here and comes along.
      {"Chapter 1",
       {"count 2", "Chapter 1 -> 1 /Count -5 /C [ 1 0 0 ] /F 2", "  1.1 Start -> 1",
        "  1.2 Middle -> 3 /Count 1 /C [ 0 0.5 0 ]", "    1.2.1 Deep -> 4 /F 3", "  1.3.1 Child of the crossing -> 6",
        "  1.4 Web /URI", "3.1 Back into chapter 1 -> 2"}},
      {"Chapter 2",
       {"count 4", "1.3 Crossing into chapter 2 -> 1", "Chapter 2 -> 1 /Count 2", "  2.1 Fit width -> 2",
        "  2.2 Appendix -> 5 /Count -1", "    2.2.1 Closed child -> 6"}},
      {"Chapter 3", {"count 2", "Chapter 3 -> 1 /Count 1", "  3.2 Roman -> 4"}},
      {"Index", {"count 1", "Index -> 1"}},
      {"1.1 Start",
       {"count 2", "Chapter 1 -> 1 /Count -1 /C [ 1 0 0 ] /F 2", "  1.1 Start -> 1", "3.1 Back into chapter 1 -> 2"}},
  };
  return jobs;
}

TEST_F(JobDocumentsTest, EachJobKeepsTheBookmarksLeadingIntoItAndItsTitle) {
  const std::string source = dir_->Make("job-outline");
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<std::string> paths = Paths(*dir_, "outline", kOutlineJobs.size());
  ASSERT_TRUE(doc.WriteRanges(kOutlineJobs, paths, 3));
  for (size_t j = 0; j < paths.size(); ++j) {
    SCOPED_TRACE(paths[j]);
    Opened job(paths[j]);
    // Walk's link checks run inside this call, so it tests the structure as well as the text.
    EXPECT_THAT(job.Outline(), ElementsAreArray(ExpectedOutlineJobs()[j].outline));
    EXPECT_EQ(job.Title(), ExpectedOutlineJobs()[j].title);
    // The rest of the information as the document has it; the XMP title the same as /Info's.
    H info = job.pdf.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Author").getStringValue(), "Sheafcast");
    EXPECT_EQ(info.getKey("/Subject").getStringValue(), "Jobs that keep their bookmarks");
    EXPECT_EQ(info.getKey("/CreationDate").getStringValue(), "D:20260101120000Z");
    const std::string xmp = job.Xmp();
    EXPECT_THAT(xmp, HasSubstr("<rdf:li xml:lang=\"x-default\">" + ExpectedOutlineJobs()[j].title + "</rdf:li>"));
    // The document's title in a second language would still name the whole manual, so it must go
    // along with the default one.
    EXPECT_THAT(xmp, Not(HasSubstr("Das ganze Handbuch")));
    EXPECT_THAT(xmp, HasSubstr("<dc:creator><rdf:Seq><rdf:li>Sheafcast</rdf:li>"));
    // It opens as the document does, showing its own title.
    H root = job.pdf.getRoot();
    EXPECT_EQ(root.getKey("/Lang").getStringValue(), "en-GB");
    EXPECT_EQ(root.getKey("/PageLayout").unparse(), "/TwoPageRight");
    EXPECT_EQ(root.getKey("/PageMode").unparse(), "/UseOutlines");
    // DisplayDocTitle is added to the document's own preferences when the job has a title of its
    // own; the job without a bookmark, tested further down, lacks it. qpdf writes dictionary keys
    // in sorted order, so comparing the text is stable.
    EXPECT_EQ(root.getKey("/ViewerPreferences").unparseResolved(),
              "<< /Direction /L2R /DisplayDocTitle true /FitWindow true >>");
    ExpectClean(paths[j]);
  }
  // 2.1's view is kept: the page's width, from the same height.
  Opened chapter2(paths[2]);
  // The last top-level item of this job is chapter 2, after 1.3, and its first child is 2.1.
  H fitWidth = chapter2.pdf.getRoot().getKey("/Outlines").getKey("/Last").getKey("/First").getKey("/Dest");
  EXPECT_EQ(fitWidth.getArrayItem(1).unparse(), "/FitH");
  EXPECT_EQ(fitWidth.getArrayItem(2).unparse(), "500");
}

TEST_F(JobDocumentsTest, EachPageKeepsItsLabel) {
  const std::string source = dir_->Make("job-outline");
  const std::vector<std::string> all = LabelsOf(source);
  // Fixes the labels of pages 13 to 23 as text, across three numbering styles. The comparisons
  // below could otherwise pass with labels read wrongly in the same way on both sides.
  ASSERT_THAT(std::vector<std::string>(all.begin() + 12, all.begin() + 23),
              ElementsAre("B-1", "B-2", "B-3", "B-4", "App-A", "App-B", "App-C", "App-D", "X", "XI", "XII"));
  sheafpdf::PdfDocument doc(source, nullptr);
  // Every top-level cut, and cuts in the middle of a range of each style.
  std::vector<PageRange> ranges = kOutlineJobs;
  // These follow the six outline jobs. {0, 23} takes in each of those cuts, and the others start
  // or end between them.
  for (const PageRange& r : std::vector<PageRange>{{2, 5}, {9, 14}, {17, 21}, {21, 23}, {0, 23}}) ranges.push_back(r);
  const std::vector<std::string> paths = Paths(*dir_, "labels", ranges.size());
  ASSERT_TRUE(doc.WriteRanges(ranges, paths, 2));
  for (size_t j = 0; j < paths.size(); ++j) {
    SCOPED_TRACE(paths[j]);
    // Page i of a job must carry the label at first + i in the document. The end iterator is one
    // past the last page, hence the + 1.
    EXPECT_THAT(LabelsOf(paths[j]), ElementsAreArray(std::vector<std::string>(all.begin() + ranges[j].first,
                                                                              all.begin() + ranges[j].last + 1)));
  }
  // Index 6 + 2 is the range {17, 21}, which starts within the App- labels and ends within the
  // Roman ones. Both must go on counting from where the cut falls, not from the start.
  EXPECT_THAT(LabelsOf(paths[kOutlineJobs.size() + 2]), ElementsAre("App-B", "App-C", "App-D", "X", "XI"));
}

// A tree of three levels with entries past the last page: each job takes
// only the entries of its own pages.
TEST_F(JobDocumentsTest, EachPageKeepsItsLabelFromADeepTree) {
  const std::string source = dir_->Make("page-labels-deep-streams");
  const std::vector<std::string> all = LabelsOf(source);
  sheafpdf::PdfDocument doc(source, nullptr);
  // The whole, a cut on both sides, the tail and a single page.
  const std::vector<PageRange> ranges = {{0, 15}, {4, 10}, {14, 15}, {7, 7}};
  const std::vector<std::string> paths = Paths(*dir_, "deep", ranges.size());
  ASSERT_TRUE(doc.WriteRanges(ranges, paths, 2));
  for (size_t j = 0; j < paths.size(); ++j) {
    SCOPED_TRACE(paths[j]);
    EXPECT_THAT(LabelsOf(paths[j]), ElementsAreArray(std::vector<std::string>(all.begin() + ranges[j].first,
                                                                              all.begin() + ranges[j].last + 1)));
  }
  // Pages 5-11: the range cut at its start, and the two starting within.
  Opened cut(paths[1]);
  // /Nums alternates a page index and its label dictionary, so 6 items are three ranges.
  EXPECT_EQ(cut.pdf.getRoot().getKey("/PageLabels").getKey("/Nums").getArrayNItems(), 6);
}

TEST_F(JobDocumentsTest, AJobOfNoBookmarkKeepsTheDocumentsTitleAndNoBookmarksLeavesTheOutlineOut) {
  const std::string source = dir_->Make("job-outline");
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<std::string> untitled = Paths(*dir_, "untitled", 1);
  // The range names no bookmark, so the job has no title of its own and keeps the document's, in
  // /Info and in the XMP packet alike.
  ASSERT_TRUE(doc.WriteRanges({{4, 11}}, untitled, 1));
  Opened job(untitled[0]);
  EXPECT_EQ(job.Title(), "The Whole Manual");
  EXPECT_THAT(job.Xmp(), HasSubstr("Das ganze Handbuch"));
  EXPECT_EQ(job.pdf.getRoot().getKey("/ViewerPreferences").unparseResolved(), "<< /Direction /L2R /FitWindow true >>");
  EXPECT_EQ(job.Outline().size(), 7u);  // its pages' bookmarks all the same, and the outline's count

  // The first flag keeps the bookmarks, the second the encryption. The setting holds for later
  // writes of this document object, so the file above was made with the default.
  doc.SetJobContent(JobContent{false, true});
  const std::string bare = dir_->File("bare.pdf");
  ASSERT_TRUE(doc.WriteRanges({{4, 11, 3}}, {bare}, 1));
  Opened plain(bare);
  EXPECT_FALSE(plain.pdf.getRoot().hasKey("/Outlines"));
  EXPECT_FALSE(plain.pdf.getRoot().hasKey("/PageMode"));  // no bookmarks pane to open
  // The title still comes from bookmark 3 although the outline is left out: naming a job doesn't
  // depend on keeping its bookmarks.
  EXPECT_EQ(plain.Title(), "Chapter 1");
  EXPECT_THAT(LabelsOf(bare), ElementsAre("1", "2", "3", "4", "5", "6", "7", "8"));
}

// Cut at its chapters, a manual's jobs grow by their bookmarks' few
// objects and nothing more: no other bookmark, destination or label of the
// document comes along.
TEST_F(JobDocumentsTest, AJobGrowsByItsOutlinesShareOnly) {
  const std::string source = dir_->File("manual-600.pdf");
  sheafpdfgen::WriteManual(source, 600, 600, true);
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<sheafexchange::BookmarkEntry> marks = doc.ReadBookmarks(nullptr);
  std::vector<PageRange> chapters;
  // Only top-level bookmarks start a chapter. The last page is a placeholder here, since it
  // depends on where the next chapter starts.
  for (size_t i = 0; i < marks.size(); ++i)
    if (marks[i].parent == -1) chapters.push_back({marks[i].page, marks[i].page, std::int32_t(i)});
  // Each chapter ends on the page before the next one, and the last at the end of the document:
  // starts at 0 and 10 would give the first chapter pages 0 to 9.
  for (size_t k = 0; k < chapters.size(); ++k)
    chapters[k].last = k + 1 < chapters.size() ? chapters[k + 1].first - 1 : doc.PageCount() - 1;
  ASSERT_EQ(chapters.size(), 60u);
  // The two sets need different names because both stay in the folder to be compared.
  const std::vector<std::string> full = Paths(*dir_, "chapter", chapters.size());
  const std::vector<std::string> bare = Paths(*dir_, "bare-chapter", chapters.size());
  ASSERT_TRUE(doc.WriteRanges(chapters, full, 4));
  doc.SetJobContent(JobContent{false, true});
  ASSERT_TRUE(doc.WriteRanges(chapters, bare, 4));
  // Running qpdf on each file would be slow, so every seventh is checked: 0, 7, and so on up to
  // 56.
  for (size_t k = 0; k < chapters.size(); k += 7) {
    SCOPED_TRACE(full[k]);
    Opened job(full[k]);
    // Less the line for the root's count.
    const size_t bookmarks = job.Outline().size() - 1;
    EXPECT_EQ(bookmarks, 10u);  // the chapter and its sections
    // An outline item: its title, destination and links, about 150 bytes.
    EXPECT_LT(std::filesystem::file_size(full[k]), std::filesystem::file_size(bare[k]) + 200 * bookmarks + 600);
    ExpectClean(full[k]);
  }
}

TEST_F(JobDocumentsTest, AJobHoldsTheLayersItsPagesUseWithTheirStates) {
  const std::string source = dir_->Make("layers");
  sheafpdf::PdfDocument doc(source, nullptr);
  // The first three cut the document into parts that use different layers; the last is the whole
  // of it, and its -1 stands for no bookmark.
  const std::vector<PageRange> ranges = {{0, 1, 0}, {2, 3, 2}, {4, 4, 4}, {0, 4, -1}};
  const std::vector<std::string> paths = Paths(*dir_, "layers", ranges.size());
  ASSERT_TRUE(doc.WriteRanges(ranges, paths, 2));
  // The names of the layers an array refers to, in its order. A missing array gives an empty list,
  // so the comparison fails in plain words.
  const auto groups = [](Opened&, H array) {
    std::vector<std::string> names;
    for (int i = 0; array.isArray() && i < array.getArrayNItems(); ++i)
      names.push_back(array.getArrayItem(i).getKey("/Name").getStringValue());
    return names;
  };
  Opened first(paths[0]);
  H oc = first.pdf.getRoot().getKey("/OCProperties");
  EXPECT_THAT(groups(first, oc.getKey("/OCGs")), ElementsAre("Draft", "Screen"));
  EXPECT_THAT(groups(first, oc.getKey("/D").getKey("/OFF")), ElementsAre("Draft"));
  // /Order may hold text labels besides layers, so its length is checked and not its names.
  EXPECT_EQ(oc.getKey("/D").getKey("/Order").getArrayNItems(), 3);  // the label and the two
  // /AS lists the layers whose state follows the use, such as viewing or printing. It must refer
  // only to layers that the job holds.
  EXPECT_THAT(groups(first, oc.getKey("/D").getKey("/AS").getArrayItem(0).getKey("/OCGs")), ElementsAre("Screen"));
  Opened second(paths[1]);
  EXPECT_THAT(groups(second, second.pdf.getRoot().getKey("/OCProperties").getKey("/OCGs")),
              ElementsAre("Draft", "Notes"));
  // Neither of this job's layers is in /AS, so the key goes rather than staying with an empty
  // list.
  EXPECT_FALSE(second.pdf.getRoot().getKey("/OCProperties").getKey("/D").hasKey("/AS"));
  Opened none(paths[2]);
  // The fifth page uses no layer, so the job has no layer dictionary at all.
  EXPECT_FALSE(none.pdf.getRoot().hasKey("/OCProperties"));
  Opened whole(paths[3]);
  EXPECT_THAT(groups(whole, whole.pdf.getRoot().getKey("/OCProperties").getKey("/OCGs")),
              ElementsAre("Draft", "Screen", "Notes"));
  for (const std::string& p : paths) {
    Opened job(p);
    // The output intent belongs to the document and not to a page, so each job has it, with layers
    // or without.
    EXPECT_EQ(job.pdf.getRoot().getKey("/OutputIntents").getArrayItem(0).getKey("/S").unparse(), "/GTS_PDFX");
    ExpectClean(p);
  }
}

// A page drawn as `device` draws it, as PPM bytes.
std::string Picture(const std::string& tool, const std::string& path, int page, const FixtureDir& dir) {
  const std::string out = dir.File("picture");
  std::string command;
  // The tool is either this name or a set of Ghostscript options that choose between the print and
  // the screen state.
  if (tool == "pdftoppm") {
    command = "pdftoppm -r 30 -f " + std::to_string(page) + " -l " + std::to_string(page) + " -singlefile '" + path +
              "' '" + out + "'";
  } else {
    command = "gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r30 " + tool + " -dFirstPage=" + std::to_string(page) +
              " -dLastPage=" + std::to_string(page) + " -sOutputFile='" + out + ".ppm' '" + path + "'";
  }
  const std::string said = Run(command);
  EXPECT_THAT(said, Not(HasSubstr("[exit"))) << command << "\n" << said;
  // If the tool wrote nothing, the stream does not open and the result is empty, which the caller
  // must check for.
  std::ifstream in(out + ".ppm", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The name is used again for the next picture: a file left behind could pass for the output of a
  // later run that failed.
  std::filesystem::remove(out + ".ppm");
  return bytes.str();
}

TEST_F(JobDocumentsTest, EveryJobPageIsDrawnAsItsDocumentPageOnScreenAndInPrint) {
  const std::string source = dir_->Make("layers");
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<PageRange> ranges = {{0, 1, 0}, {2, 3, 2}, {4, 4, 4}};
  const std::vector<std::string> paths = Paths(*dir_, "drawn", ranges.size());
  ASSERT_TRUE(doc.WriteRanges(ranges, paths, 1));
  // The fixture's states matter: its first page differs on paper. Some
  // Ghostscript releases draw the print state only with their older
  // interpreter.
  std::string printed = "-dPrinted", screen = "-dPrinted=false";
  // Equal pictures mean that this Ghostscript ignores the print state, so both commands switch to
  // the older interpreter. If they still agree, the check below ends the test, as it could not
  // tell the two states apart.
  if (Picture(printed, source, 1, *dir_) == Picture(screen, source, 1, *dir_)) {
    printed += " -dNEWPDF=false";
    screen += " -dNEWPDF=false";
  }
  // Compared inside ASSERT_TRUE so that a failure doesn't print two whole pictures as text.
  ASSERT_TRUE(Picture(printed, source, 1, *dir_) != Picture(screen, source, 1, *dir_));
  for (const std::string& tool : {std::string("pdftoppm"), printed, screen}) {
    for (size_t j = 0; j < ranges.size(); ++j) {
      for (int p = ranges[j].first; p <= ranges[j].last; ++p) {
        SCOPED_TRACE(tool + " page " + std::to_string(p + 1));
        const std::string want = Picture(tool, source, p + 1, *dir_);
        // Two failed runs would both give empty pictures and compare as equal.
        ASSERT_FALSE(want.empty());
        // A job counts its pages from 1 again: in the range {2, 3}, index 3 is page 4 of the
        // document and page 2 of the job.
        EXPECT_TRUE(want == Picture(tool, paths[j], p - ranges[j].first + 1, *dir_));
      }
    }
  }
}

TEST_F(JobDocumentsTest, JobsKeepTheDocumentsEncryptionPermissionsAndPasswords) {
  for (const char* fixture : {"encrypted-restricted-aes256", "encrypted-restricted-aes128"}) {
    SCOPED_TRACE(fixture);
    const std::string source = dir_->Make(fixture);
    Opened original(source);
    int sourceR = 0, sourceP = 0, sourceV = 0;
    QPDF::encryption_method_e stream, string, file;
    // R is the revision of the security handler, P the permission bits and V the algorithm
    // version. The document's own values are the measure, so both fixtures go through the same
    // checks.
    ASSERT_TRUE(original.pdf.isEncrypted(sourceR, sourceP, sourceV, stream, string, file));
    sheafpdf::PdfDocument doc(source, nullptr);
    const std::vector<std::string> paths = Paths(*dir_, std::string(fixture) + "-", 3);
    ASSERT_TRUE(doc.WriteRanges({{0, 1, 0}, {2, 3, 1}, {4, 5, 2}}, paths, 2));
    for (const std::string& p : paths) {
      // Opening without a password must work, as it does for the document: the restrictions lie in
      // the permissions, not in the reading.
      Opened job(p);
      int r = 0, perms = 0, v = 0;
      ASSERT_TRUE(job.pdf.isEncrypted(r, perms, v, stream, string, file));
      EXPECT_EQ(r, sourceR);
      EXPECT_EQ(v, sourceV);
      EXPECT_EQ(perms, sourceP);
      EXPECT_FALSE(job.pdf.allowExtractAll());
      EXPECT_FALSE(job.pdf.allowModifyAll());
      EXPECT_TRUE(job.pdf.allowPrintHighRes());
      // The owner's password must unlock each job too, although the document was opened above
      // without it.
      Opened owner(p, sheafpdfgen::kRestrictedOwnerPassword);
      EXPECT_TRUE(owner.pdf.ownerPasswordMatched());
      EXPECT_EQ(owner.pages.size(), 2u);
      ExpectClean(p);
    }
    // With the second flag off the job is written unencrypted, while its bookmarks and title stay.
    doc.SetJobContent(JobContent{true, false});
    const std::string plain = dir_->File(std::string(fixture) + "-plain.pdf");
    ASSERT_TRUE(doc.WriteRanges({{0, 1, 0}}, {plain}, 1));
    Opened decrypted(plain);
    EXPECT_FALSE(decrypted.pdf.isEncrypted());
    EXPECT_EQ(decrypted.Title(), "Part 1");
  }
}

TEST_F(JobDocumentsTest, AFileNeedingAPasswordOpensWithItAndItsJobsNeedItToo) {
  const std::string source = dir_->Make("encrypted-password");
  // With no password given, the exception type alone tells a caller to ask for one.
  EXPECT_THROW(sheafpdf::PdfDocument(source, nullptr), sheafpdf::PasswordNeeded);
  try {
    sheafpdf::PdfDocument(source, nullptr, "wrong");
    ADD_FAILURE() << "a wrong password opened it";
  } catch (const sheafpdf::PasswordNeeded& e) {
    // Tells a wrong password from none at all, so a caller can say which it was.
    EXPECT_TRUE(e.passwordGiven);
  }
  sheafpdf::PdfDocument doc(source, nullptr, "secret");
  const std::string job = dir_->File("secret-job.pdf");
  // The last page of a range is included, hence the count less one.
  ASSERT_TRUE(doc.WriteRanges({{0, doc.PageCount() - 1, 0}}, {job}, 1));
  // The password goes with the pages: a job must not open more easily than its document.
  EXPECT_THROW(sheafpdf::PdfDocument(job, nullptr), sheafpdf::PasswordNeeded);
  Opened opened(job, "secret");
  EXPECT_TRUE(opened.pdf.isEncrypted());
  ExpectClean(job, "secret");
}

}  // namespace

namespace {

// The XMP title follows the job's in every shape a packet gives it.
TEST(XmpTitleTest, TheTitleIsSetAddedOrRefused) {
  const std::string rdf = "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">";
  // The title as each successful case must end up: one default-language entry, with & and the
  // angle brackets escaped so that the packet stays valid XML.
  const std::string alt =
      "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">A &amp; &lt;B&gt;</rdf:li></rdf:Alt></dc:title>";
  // A title in another language is replaced whole, and an empty element is filled. A packet
  // without a title gets a new description before the end of the RDF, which declares the dc prefix
  // itself. Without RDF, or with an element never closed, the call returns false and the text must
  // stay as it was.
  const struct {
    std::string packet;
    bool set;
    std::string expected;
  } cases[] = {
      {rdf + "<rdf:Description><dc:title><rdf:Alt><rdf:li xml:lang=\"en\">Old</rdf:li></rdf:Alt></dc:title>"
             "</rdf:Description></rdf:RDF>",
       true, rdf + "<rdf:Description>" + alt + "</rdf:Description></rdf:RDF>"},
      {rdf + "<rdf:Description><dc:title/></rdf:Description></rdf:RDF>", true,
       rdf + "<rdf:Description>" + alt + "</rdf:Description></rdf:RDF>"},
      {rdf + "<rdf:Description dc:format=\"application/pdf\"/></rdf:RDF>", true,
       rdf +
           "<rdf:Description dc:format=\"application/pdf\"/><rdf:Description rdf:about=\"\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" +
           alt + "</rdf:Description></rdf:RDF>"},
      {"<x:xmpmeta>no RDF here</x:xmpmeta>", false, "<x:xmpmeta>no RDF here</x:xmpmeta>"},
      {rdf + "<dc:title><rdf:Alt>never closed", false, rdf + "<dc:title><rdf:Alt>never closed"},
  };
  for (const auto& c : cases) {
    // The function changes its argument in place, so each case works on a copy and the original is
    // left for the failure message.
    std::string packet = c.packet;
    EXPECT_EQ(sheafpdf::SetXmpTitle(packet, "A & <B>"), c.set) << c.packet;
    EXPECT_EQ(packet, c.expected);
  }
}

}  // namespace
