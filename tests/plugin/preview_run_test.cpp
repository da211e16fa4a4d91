// The preview run: what the print command would print, found with no dialog
// made, nothing recorded, no trace line shown and the view put back; then
// the command chosen for real prints just that.
#include <gmock/gmock.h>

#include "sheafhost/lib/preview_run.h"
#include "test_support.h"

namespace {

// Counts the dialog windows made on this thread while it lives.
class DialogsMade {
 public:
  DialogsMade() {
    // The count is static because the hook procedure gets no object; starting it at zero here
    // keeps an earlier instance's dialogs out, and two instances alive at once would share it.
    gCount = 0;
    m_hook = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  ~DialogsMade() { UnhookWindowsHookEx(m_hook); }
  int Count() const { return gCount; }

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wp, LPARAM lp) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lp)->lpcs;
      // A class may be given as an atom in place of a string pointer, so the value is compared as
      // it stands and not read as text; 32770 is the system's dialog class.
      if (cs->lpszClass == MAKEINTATOM(32770)) ++gCount;
    }
    // Passing the call on also lets the window be made: a nonzero answer to HCBT_CREATEWND would
    // stop it.
    return CallNextHookEx(nullptr, code, wp, lp);
  }
  static int gCount;
  HHOOK m_hook;
};
int DialogsMade::gCount = 0;

class PreviewRunTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Load();
    t = OpenWorkedExample(*host);
  }
  // GetModuleHandleA adds no reference, so the handle must not be freed.
  HMODULE Module() const { return GetModuleHandleA(ModulePath().c_str()); }

  WorkedExample t{};
  // A member, so it exists before SetUp loads the module.
  TestTraceViewer viewer{0};
};

using Spans = std::vector<std::pair<int, int>>;
Spans SpansOf(const std::vector<sheafhost::PrintJob>& jobs) {
  Spans spans;
  for (const auto& j : jobs) spans.push_back({j.first, j.last});
  return spans;
}

TEST_F(PreviewRunTest, LeavesNoMarkAndMatchesTheCommand) {
  host->Viewer().Select({t.A, t.A2, t.C});
  host->Viewer().SetCurrentPage(3);
  std::optional<sheafhost::Preview> preview;
  {
    DialogsMade dialogs;
    preview = sheafhost::RunPreview(*host, Module());
    EXPECT_EQ(dialogs.Count(), 0) << "the confirmation is answered before it is made";
  }
  ASSERT_TRUE(preview.has_value());
  // A gives 0-11, A2 gives 5-11 and is skipped for ending on the same page, and C gives 15-19.
  EXPECT_EQ(SpansOf(preview->jobs), (Spans{{0, 11}, {15, 19}}));
  EXPECT_TRUE(host->Viewer().Jobs().empty()) << "nothing recorded as a job";
  EXPECT_EQ(host->Viewer().CurrentPage(), 3) << "the view is back where it was";
  EXPECT_EQ(host->Viewer().Selection(), (std::vector<int>{t.A, t.A2, t.C}));
  EXPECT_EQ(viewer.Text(), "") << "no trace line reached the viewer";
  EXPECT_TRUE(host->Log().Calls().empty()) << "the record of calls only counted the preview's";
  EXPECT_TRUE(host->Switches().recording);

  // Run last, since the checks above need a host with no jobs and an empty call log.
  const sheafhost::CommandOutcome real = sheafhost::RunPrintCommand(*host);
  EXPECT_EQ(real.dialogsShown, 1) << "the dialog itself is as it was";
  EXPECT_EQ(SpansOf(real.jobs), SpansOf(preview->jobs));
  EXPECT_NE(viewer.Text(), "") << "the real command's trace lines still arrive";
}

TEST_F(PreviewRunTest, AnEmptySelectionIsNotRun) {
  host->Viewer().Select({});
  const size_t calls = host->Log().Count();
  EXPECT_FALSE(sheafhost::RunPreview(*host, Module()).has_value());
  EXPECT_EQ(host->Log().Count(), calls) << "the module was not called";
}

TEST_F(PreviewRunTest, AloneAsTheListingFindsIt) {
  host->Viewer().Select({t.B1});
  host->Viewer().SetCurrentPage(7);
  for (int b = 0; b < host->Viewer().BookmarkCount(); ++b) {
    const sheafexchange::AloneRange alone = sheafhost::PreviewAlone(*host, Module(), b);
    // The listing's way: selected alone from the first page, the dialog answered OK.
    const int page = host->Viewer().CurrentPage();
    host->Viewer().Select({b});
    host->Viewer().SetCurrentPage(0);
    const std::vector<sheafhost::PrintJob> jobs = sheafhost::RunPrintCommand(*host).jobs;
    host->Viewer().Select({t.B1});
    // Puts back the page as PreviewAlone left it, not a fixed 7, so the check after the loop still
    // tells whether a preview moved the view.
    host->Viewer().SetCurrentPage(page);
    host->Viewer().ClearOutput();
    // A run with no jobs counts as -1, -1; otherwise the range goes from the first job's first
    // page to the last job's last.
    const std::pair<int, int> expected =
        jobs.empty() ? std::pair{-1, -1} : std::pair{jobs.front().first, jobs.back().last};
    EXPECT_EQ(std::pair(alone.first, alone.last), expected) << host->Viewer().BookmarkAt(b).title;
  }
  EXPECT_EQ(host->Viewer().CurrentPage(), 7);
  EXPECT_EQ(host->Viewer().Selection(), std::vector<int>{t.B1});
}

}  // namespace
