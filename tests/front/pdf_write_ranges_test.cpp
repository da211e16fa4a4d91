// Each job's file: exactly its pages, their annotations and form fields, the
// document's title and metadata, and little else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <qpdf/Pl_String.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <sstream>

#include "pdf_fixture_dir.h"

namespace {

using sheafpdf::PageRange;
using sheafpdftest::FixtureDir;
using testing::HasSubstr;

// What a written job holds, read back with the library.
struct JobFile {
  explicit JobFile(const std::string& path) {
    // Warnings stay off the test's output; an error still throws.
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
  }
  std::vector<QPDFObjectHandle> Pages() { return pdf.getAllPages(); }
  std::string PageText(QPDFObjectHandle page) {
    std::string text;
    Pl_String sink("contents", nullptr, text);
    // The page's content streams go through one sink, decoded, so the marker is found however they
    // are split or compressed.
    QPDFPageObjectHelper(page).pipeContents(&sink);
    return text;
  }
  // The "Page N" numbers the pages show, in order.
  std::vector<int> PageNumbers() {
    // A page without the marker adds -1 instead of being skipped, so the list stays as long as the
    // job and a lost text shows up in the comparison.
    std::vector<int> numbers;
    for (QPDFObjectHandle page : Pages()) {
      const std::string text = PageText(page);
      const size_t at = text.find("(Page ");
      // "(Page " is six characters, so at + 6 is where the digits begin, and stoi stops at the
      // first character that is no digit: "(Page 12)" gives 12.
      numbers.push_back(at == std::string::npos ? -1 : std::stoi(text.substr(at + 6)));
    }
    return numbers;
  }
  // A page without /Annots gives a null handle, which is no array, so the list is empty.
  std::vector<std::string> AnnotationTypes(QPDFObjectHandle page) {
    std::vector<std::string> types;
    QPDFObjectHandle annots = page.getKey("/Annots");
    for (int i = 0; annots.isArray() && i < annots.getArrayNItems(); ++i)
      types.push_back(annots.getArrayItem(i).getKey("/Subtype").getName());
    return types;
  }
  QPDF pdf;
};

// Both ends are included: Numbers(3, 4) gives 3 and 4.
std::vector<int> Numbers(int first, int last) {
  std::vector<int> n;
  for (int i = first; i <= last; ++i) n.push_back(i);
  return n;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(WriteRangesTest, JobsKeepTheirPagesAnnotationsFormsTitleAndMetadata) {
  FixtureDir dir;
  sheafpdf::PdfDocument doc(dir.Make("forms-links"), nullptr);
  // Ranges count from 0 and include both ends: {2, 3} is pages 3 and 4. The last one overlaps the
  // others and holds pages 1 to 4, so that links between them can be followed inside one job.
  const std::vector<PageRange> ranges = {{0, 0}, {1, 1}, {2, 3}, {0, 3}};
  std::vector<std::string> paths;
  for (size_t i = 0; i < ranges.size(); ++i) paths.push_back(dir.File("job" + std::to_string(i + 1) + ".pdf"));
  // The path at an index belongs to the range at the same index.
  doc.WriteRanges(ranges, paths, 2);

  for (size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    JobFile job(paths[i]);
    EXPECT_EQ(job.PageNumbers(), Numbers(ranges[i].first + 1, ranges[i].last + 1));
    EXPECT_EQ(job.pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), sheafpdfgen::kInfoTitle);
    QPDFObjectHandle metadata = job.pdf.getRoot().getKey("/Metadata");
    // Stops here if there is no stream, since the reads below need one.
    ASSERT_TRUE(metadata.isStream());
    EXPECT_THAT(metadata.getStreamData(qpdf_dl_all)->getSize(), testing::Gt(0u));
    std::string xmp;
    Pl_String sink("xmp", nullptr, xmp);
    // Fully decoded, so the title is found even if the stream is stored compressed.
    metadata.pipeStreamData(&sink, 0, qpdf_dl_all);
    EXPECT_THAT(xmp, HasSubstr(sheafpdfgen::kXmpTitle));
  }
  JobFile first(paths[0]), second(paths[1]), third(paths[2]);
  EXPECT_EQ(first.AnnotationTypes(first.Pages()[0]), (std::vector<std::string>{"/Link", "/Link"}));
  // The link to page 3 leads outside the job: its destination is left harmless.
  QPDFObjectHandle outside = first.Pages()[0].getKey("/Annots").getArrayItem(0).getKey("/Dest");
  // A missing destination, a name, or an array whose first entry is not a page all pass; only a
  // live page would fail.
  EXPECT_FALSE(outside.isArray() && outside.getArrayItem(0).isPageObject());
  // Links within a job lead to the job's own copies of their pages, forward and back.
  JobFile whole(paths[3]);
  std::vector<QPDFObjectHandle> all = whole.Pages();
  // Object ids are compared within one file, so equality means the very page in the job's page
  // tree and not a second copy of it. Page 1 links forward to page 3, and page 4 back to page 1.
  EXPECT_EQ(all[0].getKey("/Annots").getArrayItem(0).getKey("/Dest").getArrayItem(0).getObjGen(), all[2].getObjGen());
  EXPECT_EQ(all[3].getKey("/Annots").getArrayItem(0).getKey("/Dest").getArrayItem(0).getObjGen(), all[0].getObjGen());
  EXPECT_EQ(third.AnnotationTypes(third.Pages()[0]), (std::vector<std::string>{"/Text"}));
  EXPECT_EQ(third.AnnotationTypes(third.Pages()[1]), (std::vector<std::string>{"/Link"}));

  // The form field comes along with its widget, value and resources.
  EXPECT_EQ(second.AnnotationTypes(second.Pages()[0]), (std::vector<std::string>{"/Widget"}));
  QPDFObjectHandle form = second.pdf.getRoot().getKey("/AcroForm");
  ASSERT_TRUE(form.isDictionary());
  QPDFObjectHandle fields = form.getKey("/Fields");
  ASSERT_TRUE(fields.isArray());
  // Exactly one field, checked before it is indexed below.
  ASSERT_EQ(fields.getArrayNItems(), 1);
  EXPECT_EQ(fields.getArrayItem(0).getKey("/V").getUTF8Value(), sheafpdfgen::kFieldValue);
  EXPECT_TRUE(form.getKey("/DR").isDictionary());
  EXPECT_TRUE(fields.getArrayItem(0).getKey("/AP").getKey("/N").isStream());
}

TEST(WriteRangesTest, JobsHoldOnlyWhatTheirPagesUseAndThreadsChangeNothing) {
  FixtureDir dir;
  const std::string source = dir.File("manual.pdf");
  const int pages = 600;
  sheafpdfgen::WriteManual(source, pages, 600);
  sheafpdf::PdfDocument doc(source, nullptr);
  // The pages alone: what the bookmarks add is measured where the outline is.
  doc.SetJobContent(sheafpdf::JobContent{false, true});
  // Single pages, the first and last page, a long run and overlapping ranges: page 43 is in {0,
  // 99} and alone in {42, 42}, so a page has to be copied in full into more than one job.
  const std::vector<PageRange> ranges = {{0, 0}, {0, 99}, {250, 251}, {599, 599}, {100, 599}, {42, 42}, {300, 420}};
  std::vector<std::string> one, many;
  for (size_t i = 0; i < ranges.size(); ++i) {
    one.push_back(dir.File("one-" + std::to_string(i) + ".pdf"));
    many.push_back(dir.File("many-" + std::to_string(i) + ".pdf"));
  }
  // The same ranges are written with 1 and then with 4 as the last argument. The files are
  // compared byte for byte below, so nothing in them may depend on how the jobs were shared out or
  // in what order they ended.
  doc.WriteRanges(ranges, one, 1);
  doc.WriteRanges(ranges, many, 4);

  const auto whole = std::filesystem::file_size(source);
  for (size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(one[i]);
    JobFile job(one[i]);
    EXPECT_EQ(job.PageNumbers(), Numbers(ranges[i].first + 1, ranges[i].last + 1));
    EXPECT_EQ(FileBytes(one[i]), FileBytes(many[i]));
    // Both ends count: {250, 251} is 2 pages, allowed 4000 bytes and 1/150 of the source's size;
    // {100, 599} is 500 pages, allowed 4000 bytes and 5/3 of it.
    const int count = ranges[i].last - ranges[i].first + 1;
    // A page of this manual takes a few hundred bytes; its file, no more
    // than its share of the whole plus a little.
    EXPECT_LT(std::filesystem::file_size(one[i]), 4000 + whole * 2 * std::uintmax_t(count) / pages);
  }
  EXPECT_LT(std::filesystem::file_size(one[0]), 4000u);
}

TEST(WriteRangesTest, BadRangesAndUnwritablePathsNameTheJob) {
  FixtureDir dir;
  sheafpdf::PdfDocument doc(dir.Make("no-outline"), nullptr);
  // Only the second job is bad here and in the next case. Jobs are named from 1, so the message
  // has to say job 2. FAIL leaves the test by returning, so it is not taken for the expected
  // exception.
  try {
    doc.WriteRanges({{0, 0}, {1, 3}}, {dir.File("a.pdf"), dir.File("b.pdf")}, 2);
    FAIL() << "wrote pages past the end";
  } catch (const sheafpdf::PdfError& e) {
    EXPECT_THAT(e.what(), HasSubstr("job 2"));
  }
  try {
    doc.WriteRanges({{0, 0}, {1, 2}}, {dir.File("a.pdf"), dir.File("no-such-folder/b.pdf")}, 2);
    FAIL() << "wrote into a missing folder";
  } catch (const sheafpdf::PdfError& e) {
    EXPECT_THAT(e.what(), HasSubstr("job 2"));
    // The message has to stay on one line.
    EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
  }
  // One range and no path: the two lists must be of equal length.
  EXPECT_THROW(doc.WriteRanges({{0, 0}}, {}, 1), sheafpdf::PdfError);
}

}  // namespace
