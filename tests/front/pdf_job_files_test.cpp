// What a job's file holds and how writing ends: streams copied as they
// are, only the resources its pages name, links that work in the file,
// stopping at once, failed writes said in one line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <qpdf/QPDF.hh>
#include <sstream>

#include "pdf_fixture_dir.h"

namespace {

using sheafpdf::PageRange;
using sheafpdftest::FixtureDir;
using sheafpdftest::Paths;
using sheafpdftest::SharedFixtures;
using testing::HasSubstr;

class JobFilesTest : public SharedFixtures<> {};

struct Job {
  explicit Job(const std::string& path) {
    pdf.setSuppressWarnings(true);
    pdf.processFile(path.c_str());
    pages = pdf.getAllPages();
  }
  QPDF pdf;
  std::vector<QPDFObjectHandle> pages;
  // The page (from 1) an explicit destination leads to in this file, 0 for none.
  int PageOf(QPDFObjectHandle dest) {
    if (!dest.isArray() || dest.getArrayNItems() < 1 || !dest.getArrayItem(0).isIndirect()) return 0;
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i].getObjGen() == dest.getArrayItem(0).getObjGen()) return int(i) + 1;
    return 0;
  }
};

std::vector<PageRange> OnePagePerJob(int pages) {
  std::vector<PageRange> ranges;
  for (int p = 0; p < pages; ++p) ranges.push_back({p, p});
  return ranges;
}

// A content stream of 100 MB decoded, shared by every page, goes into each
// job as its few kilobytes, twice deflated as it was.
TEST_F(JobFilesTest, StreamsAreCopiedAsTheyAre) {
  const std::string source = dir_->Make("shared-big-content");
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<PageRange> ranges = OnePagePerJob(sheafpdfgen::kBigContentPages);
  const std::vector<std::string> paths = Paths(*dir_, "big", ranges.size());
  ASSERT_TRUE(doc.WriteRanges(ranges, paths, 8));
  for (size_t i = 0; i < paths.size(); i += 13) {
    SCOPED_TRACE(paths[i]);
    Job job(paths[i]);
    ASSERT_EQ(job.pages.size(), 1u);
    QPDFObjectHandle shared = job.pages[0].getKey("/Contents").getArrayItem(1);
    EXPECT_EQ(shared.getDict().getKey("/Filter").unparse(), "[ /FlateDecode /FlateDecode ]");
    EXPECT_LT(std::filesystem::file_size(paths[i]), std::filesystem::file_size(source));
  }
}

// 200 pages share one dictionary of 200 images; 20 jobs of 10 pages hold
// one image a page, and their pages look as they did.
TEST_F(JobFilesTest, JobsHoldOnlyTheResourcesTheirPagesName) {
  const std::string source = dir_->Make("shared-resources");
  sheafpdf::PdfDocument doc(source, nullptr);
  std::vector<PageRange> ranges;
  for (int j = 0; j < 20; ++j) ranges.push_back({10 * j, 10 * j + 9});
  const std::vector<std::string> paths = Paths(*dir_, "shared", ranges.size());
  ASSERT_TRUE(doc.WriteRanges(ranges, paths, 4));
  std::uintmax_t total = 0;
  for (const std::string& p : paths) total += std::filesystem::file_size(p);
  EXPECT_LT(total, std::filesystem::file_size(source) * 11 / 10);
  Job job(paths[3]);
  ASSERT_EQ(job.pages.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    QPDFObjectHandle images = job.pages[size_t(i)].getKey("/Resources").getKey("/XObject");
    EXPECT_EQ(images.getKeys(), (std::set<std::string>{"/Im" + std::to_string(31 + i)}));
    EXPECT_TRUE(job.pages[size_t(i)].getKey("/Resources").getKey("/Font").hasKey("/F1"));
  }
  // Rendered by another library, page 35 of the whole and page 5 of job 4 are the same picture.
  const auto render = [&](const std::string& pdf, int page, const std::string& stem) {
    const std::string command = "pdftoppm -r 24 -gray -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -singlefile '" + pdf + "' '" + dir_->File(stem) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir_->File(stem + ".pgm"), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  const std::string whole = render(source, 35, "whole-35"), part = render(paths[3], 5, "job4-5");
  EXPECT_GT(whole.size(), 100u);
  EXPECT_EQ(whole, part);
}

struct LinkCase {
  PageRange range;
  int page;     // the page of the job (from 1) holding the links
  int link;     // which of them
  int leadsTo;  // the job's page it leads to, 0: nowhere
};

// named-links: page 1 links to pages 3 (by a name-tree string), 5 (GoTo a
// /Dests name), 6 (explicit), 2 (a page index), nowhere (a missing name),
// and a web link then GoTo page 6; page 4 links back to page 1 by name.
const LinkCase kLinkCases[] = {
    {{0, 5}, 1, 0, 3}, {{0, 5}, 1, 1, 5}, {{0, 5}, 1, 2, 6}, {{0, 5}, 1, 3, 2}, {{0, 5}, 1, 4, 0},
    {{0, 5}, 1, 5, 6}, {{0, 5}, 4, 0, 1}, {{0, 2}, 1, 0, 3}, {{0, 2}, 1, 1, 0}, {{0, 2}, 1, 2, 0},
    {{0, 2}, 1, 3, 2}, {{0, 2}, 1, 5, 0}, {{3, 5}, 1, 0, 0},
};

TEST_F(JobFilesTest, LinksLeadToTheJobsOwnPagesOrNowhere) {
  sheafpdf::PdfDocument doc(dir_->Make("named-links"), nullptr);
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE("pages " + std::to_string(c.range.first + 1) + "-" + std::to_string(c.range.last + 1) + ", page " +
                 std::to_string(c.page) + ", link " + std::to_string(c.link));
    const std::string path =
        dir_->File("links-" + std::to_string(c.range.first) + "-" + std::to_string(c.range.last) + ".pdf");
    ASSERT_TRUE(doc.WriteRanges({c.range}, {path}, 1));
    Job job(path);
    QPDFObjectHandle link = job.pages.at(size_t(c.page - 1)).getKey("/Annots").getArrayItem(c.link);
    ASSERT_TRUE(link.isDictionary());
    QPDFObjectHandle action = link.getKey("/A");
    // Every destination left is explicit and names a page of this file.
    int leads = 0;
    if (link.hasKey("/Dest")) {
      leads = job.PageOf(link.getKey("/Dest"));
      EXPECT_NE(leads, 0) << link.getKey("/Dest").unparse();
    }
    for (QPDFObjectHandle a = action; a.isDictionary(); a = a.getKey("/Next")) {
      if (!a.getKey("/S").isNameAndEquals("/GoTo")) continue;
      EXPECT_NE(job.PageOf(a.getKey("/D")), 0) << a.getKey("/D").unparse();
      if (!leads) leads = job.PageOf(a.getKey("/D"));
    }
    EXPECT_EQ(leads, c.leadsTo);
    // The other library agrees there is nothing broken in the file.
    const std::string check = "pdfinfo '" + path + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0);
  }
}

struct StopCase {
  const char* when;
  bool before;  // set before writing, else once the first job is written
};

TEST_F(JobFilesTest, WritingEndsSoonAfterTheStopCheckSaysSo) {
  const std::string source = dir_->Make("shared-big-content");
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<PageRange> ranges = OnePagePerJob(sheafpdfgen::kBigContentPages);
  for (const StopCase c : {StopCase{"before", true}, StopCase{"after the first job", false}}) {
    SCOPED_TRACE(c.when);
    const std::vector<std::string> paths = Paths(*dir_, std::string("stop-") + (c.before ? "b" : "a"), ranges.size());
    bool stop = c.before;
    size_t written = 0;
    EXPECT_FALSE(doc.WriteRanges(
        ranges, paths, 2, [&](size_t) { ++written, stop = true; }, [&] { return stop; }));
    EXPECT_LT(written, ranges.size());
  }
}

// One writer is the calling process itself (nothing forked): the stop
// check is asked within its job too, and a stop ends the job there.
TEST_F(JobFilesTest, OneWriterStopsWithinItsJob) {
  FixtureDir dir;
  const std::string source = dir.File("manual.pdf");
  const int pages = 400;
  sheafpdfgen::WriteManual(source, pages, 40);
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<PageRange> whole = {{0, pages - 1}};
  const std::vector<std::string> paths = {dir.File("whole.pdf")};
  int asked = 0;
  size_t written = 0;
  // The first ask comes before the job, the second within it.
  EXPECT_FALSE(doc.WriteRanges(
      whole, paths, 1, [&](size_t) { ++written; }, [&] { return ++asked > 1; }));
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(asked, 2);
  // Asked no more, the same job is written whole.
  EXPECT_TRUE(doc.WriteRanges(
      whole, paths, 1, [&](size_t) { ++written; }, [] { return false; }));
  EXPECT_EQ(written, 1u);
  EXPECT_EQ(Job(paths[0]).pages.size(), size_t(pages));
}

// Runs `work` in a child with a file-size limit; returns the line it threw.
std::string FailureUnderFileSizeLimit(rlim_t bytes, const std::function<void()>& work) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(ends[0]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string line = "written";
    try {
      work();
    } catch (const std::exception& e) {
      line = e.what();
    }
    if (write(ends[1], line.data(), line.size()) < 0) _exit(2);
    _exit(0);
  }
  close(ends[1]);
  std::string line;
  char chunk[512];
  for (ssize_t n; (n = read(ends[0], chunk, sizeof chunk)) > 0;) line.append(chunk, size_t(n));
  close(ends[0]);
  waitpid(pid, nullptr, 0);
  return line;
}

TEST_F(JobFilesTest, AFailedWriteNamesTheJobAndTheCause) {
  const std::string source = dir_->Make("shared-resources");
  sheafpdf::PdfDocument doc(source, nullptr);
  const std::vector<std::string> paths = Paths(*dir_, "limit", 2);
  const std::string line = FailureUnderFileSizeLimit(64 * 1024, [&] { doc.WriteRanges({{0, 0}, {0, 199}}, paths, 2); });
  EXPECT_THAT(line, HasSubstr("job 2 (" + paths[1] + "): cannot write: File too large"));
  EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
