// The front's pictures of pages for the viewer window, made by the real
// pdftoppm: a document opened with a password is drawn as the same document
// opened by pdftoppm itself with that password, though the password is
// never on a command line and the decrypted page never on disk; pdftoppm's
// failure leaves the page without a picture and said once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <qpdf/QPDF.hh>
#include <sstream>

#include "exchange/page_pictures.h"
#include "front/run/signal_watch.h"
#include "front/window/page_renderer.h"
#include "pdf_fixture_dir.h"

namespace {

using sheafpdftest::FixtureDir;
using testing::HasSubstr;
using testing::Not;

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// pdftoppm on PATH as a script that notes each command line and what it was
// given to read (its standard input, or the file named), then runs the real one.
class RendererTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(bin_);
    std::filesystem::create_directory(pictures_);
    oldPath_ = std::getenv("PATH");
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // A stand-in pdftoppm running `body` after the note of its arguments.
  void StandIn(const std::string& body) {
    const std::string script = bin_ + "/pdftoppm";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$*\" >>'" << calls_ << "'\n" << body << "\n";
    chmod(script.c_str(), 0755);
  }
  // Runs the real pdftoppm, keeping a copy of what it reads from standard input.
  void NotingStandIn() {
    StandIn("case \" $* \" in *' - '*) tee '" + input_ +
            "' | /usr/bin/pdftoppm \"$@\" ;; *) exec /usr/bin/pdftoppm \"$@\" ;; esac");
  }
  // What pdftoppm itself draws of `page` of `pdf` opened with `password`.
  std::string Expected(const std::string& pdf, int page, const std::string& password) {
    const std::string prefix = dir_.File("expected");
    const std::string command = "/usr/bin/pdftoppm -q -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " -r 110 -singlefile -upw '" + password + "' '" + pdf + "' '" + prefix + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return sheafexchange::BitmapFromPixmap(ReadWhole(prefix + ".ppm"));
  }
  std::string Picture(int page) { return pictures_ + "/" + sheafexchange::PictureFileName(page); }

  FixtureDir dir_;
  std::string bin_ = dir_.File("bin"), pictures_ = dir_.File("pictures");
  std::string calls_ = dir_.File("calls.txt"), input_ = dir_.File("input.pdf");
  std::string oldPath_;
  sheafcast::SignalWatch signals_;
};

TEST_F(RendererTest, APasswordProtectedPageIsDrawnAsPdftoppmDrawsItWithThePasswordNeverOnACommandLine) {
  struct Case {
    const char* what;
    std::string password;
  };
  const std::string locked = dir_.Make("encrypted-password");
  for (const Case& c : {Case{"user password", "secret"}, Case{"owner password", "owner"}}) {
    SCOPED_TRACE(c.what);
    NotingStandIn();
    std::remove(calls_.c_str());
    std::remove(input_.c_str());
    sheafcast::PageRenderer renderer("/nowhere.pdf", pictures_, signals_);
    testing::internal::CaptureStderr();
    renderer.ShowDocument(locked, c.password);
    for (int page : {3, 1}) renderer.Render(page);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    for (int page : {3, 1}) {
      ASSERT_TRUE(std::filesystem::exists(Picture(page))) << page;
      EXPECT_TRUE(ReadWhole(Picture(page)) == Expected(locked, page, "secret")) << "page " << page << " differs";
    }
    const std::string calls = ReadWhole(calls_);
    EXPECT_THAT(calls, Not(HasSubstr(c.password)));
    EXPECT_THAT(calls, Not(HasSubstr(locked)));
    EXPECT_THAT(calls, HasSubstr(" - "));  // read from its standard input
    // What it read: a PDF without encryption, holding one page.
    QPDF given;
    given.processFile(input_.c_str());  // the last page fed
    EXPECT_FALSE(given.isEncrypted());
    EXPECT_EQ(given.getAllPages().size(), 1u);
    // Nothing but the pictures is left in their folder.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(pictures_)) {
      EXPECT_THAT(entry.path().filename().string(), testing::MatchesRegex("page-[0-9]+\\.bmp"));
      ++files;
    }
    EXPECT_EQ(files, 2u);
    renderer.ShowDocument(locked, c.password);  // its pictures go
  }
}

// The document without a password is still handed to pdftoppm by its name.
TEST_F(RendererTest, ADocumentWithoutAPasswordIsReadByPdftoppmFromItsFile) {
  const std::string plain = dir_.Make("encrypted-empty-password");
  NotingStandIn();
  sheafcast::PageRenderer renderer(plain, pictures_, signals_);
  renderer.Render(2);
  ASSERT_TRUE(std::filesystem::exists(Picture(2)));
  EXPECT_TRUE(ReadWhole(Picture(2)) == Expected(plain, 2, ""));
  EXPECT_THAT(ReadWhole(calls_), HasSubstr(plain));
}

// pdftoppm failing, whether it read the page or not: no picture, one line,
// each page tried once, and the renderer goes on.
TEST_F(RendererTest, PdftoppmFailingLeavesThePageWithoutAPictureAndSaysSoOnce) {
  const std::string locked = dir_.Make("encrypted-password");
  for (const char* body : {"exit 1", "cat >/dev/null; exit 3"}) {
    SCOPED_TRACE(body);
    StandIn(body);
    std::remove(calls_.c_str());
    sheafcast::PageRenderer renderer("/nowhere.pdf", pictures_, signals_);
    renderer.ShowDocument(locked, "secret");
    testing::internal::CaptureStderr();
    for (int page : {1, 2, 1}) renderer.Render(page);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "sheafcast: no picture of page 1 (pdftoppm failed); the window shows its number\n");
    EXPECT_FALSE(std::filesystem::exists(Picture(1)));
    EXPECT_FALSE(std::filesystem::exists(Picture(2)));
    std::istringstream calls(ReadWhole(calls_));
    size_t lines = 0;
    for (std::string line; std::getline(calls, line);) ++lines;
    EXPECT_EQ(lines, 2u);  // page 1 is not tried again
  }
}

}  // namespace
