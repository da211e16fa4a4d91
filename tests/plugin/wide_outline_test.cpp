// Outlines far wider than a manual's, through what the host does with them:
// the description parsed, the viewer's tree with each bookmark's next sibling
// and parent, and the module's command over a selection spread across it
// (each job's range and the bookmark whose turn printed it). Also the
// listing's confirmation, answered before any window of it is made, and its
// trace viewer, answered absent without asking the window system.
#include <gmock/gmock.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "exchange/document_description.h"
#include "sheafhost/lib/document_file.h"
#include "sheafhost/lib/hidden_trace_viewer.h"
#include "sheafhost/lib/unseen_confirmation.h"
#include "test_support.h"

namespace {

struct Shape {
  const char* name;
  int groups;    // top-level bookmarks
  int children;  // under each, 0 for a flat outline
};

// Each bookmark goes to a page of its own, in document order.
std::string Description(const Shape& s, int* count) {
  std::ostringstream out;
  const int total = s.groups * (1 + s.children);
  out << "{\"pages\": " << total << ", \"bookmarks\": [";
  int page = 0;
  for (int g = 0; g < s.groups; ++g) {
    out << (g ? "," : "") << "{\"title\": \"g" << g << "\", \"page\": " << page++;
    if (s.children > 0) {
      out << ", \"children\": [";
      for (int c = 0; c < s.children; ++c) out << (c ? "," : "") << "{\"title\": \"c\", \"page\": " << page++ << "}";
      out << "]";
    }
    out << "}";
  }
  out << "]}";
  *count = total;
  return out.str();
}

class WideOutlineTest : public ModuleTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(WideOutlineTest, SiblingsParentsAndTurnsHold) {
  const Shape s = GetParam();
  int total = 0;
  std::istringstream in(Description(s, &total));
  const sheafexchange::DocumentDescription d = sheafexchange::ParseDocumentDescription(in);
  ASSERT_EQ(int(d.bookmarks.size()), total);
  sheafhost::ViewerModel& v = host->Viewer();
  sheafhost::OpenDocument(v, d);
  ASSERT_EQ(v.BookmarkCount(), total);

  // Depth first: a group, then its children.
  const int stride = 1 + s.children;
  ASSERT_EQ(int(v.TopLevel().size()), s.groups);
  for (int g = 0; g < s.groups; ++g) {
    const int index = g * stride;
    EXPECT_EQ(v.BookmarkAt(index).parent, -1);
    EXPECT_EQ(v.BookmarkAt(index).next, g + 1 < s.groups ? index + stride : -1) << index;
    for (int c = 1; c <= s.children; ++c) {
      EXPECT_EQ(v.BookmarkAt(index + c).parent, index);
      EXPECT_EQ(v.BookmarkAt(index + c).next, c < s.children ? index + c + 1 : -1) << index + c;
    }
  }

  // A selection spread over the whole outline, one in 97 (top level and below).
  Load();
  host->Switches().recording = false;
  std::vector<int> chosen;
  for (int i = 0; i < total; i += 97) chosen.push_back(i);
  v.Select(chosen);
  sheafhost::CommandOptions options;
  options.onlyWhenEnabled = false;
  const sheafhost::CommandOutcome outcome = sheafhost::RunPrintCommand(*host, options);
  ASSERT_EQ(outcome.dialogsShown, 1);
  ASSERT_EQ(outcome.jobs.size(), chosen.size());
  for (size_t k = 0; k < chosen.size(); ++k) {
    const int i = chosen[k];
    const bool group = i % stride == 0;
    // A group runs to the next group (or the end); a child to its next sibling,
    // the last child to the next group.
    const int end = group ? std::min(i + stride, total) : std::min(i + 1, total);
    EXPECT_EQ(outcome.jobs[k].first, i) << k;
    EXPECT_EQ(outcome.jobs[k].last, std::max(i, end - 1)) << k;
    EXPECT_EQ(outcome.jobs[k].bookmark, i) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, WideOutlineTest,
                         ::testing::Values(Shape{"Flat100000", 100000, 0}, Shape{"Nested1000By100", 1000, 99}),
                         [](const ::testing::TestParamInfo<Shape>& p) { return std::string(p.param.name); });

// Counts the dialog windows made on this thread while it lives.
class DialogWindowCounter {
 public:
  DialogWindowCounter() {
    gMade = 0;
    m_hook = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  ~DialogWindowCounter() { UnhookWindowsHookEx(m_hook); }
  DialogWindowCounter(const DialogWindowCounter&) = delete;
  DialogWindowCounter& operator=(const DialogWindowCounter&) = delete;
  int Made() const { return gMade; }

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      char cls[16] = {};
      const auto* create = reinterpret_cast<const CBT_CREATEWNDA*>(lParam);
      if (create->lpcs->lpszClass == MAKEINTATOM(32770) ||
          (GetClassNameA(reinterpret_cast<HWND>(wParam), cls, sizeof cls) && std::string(cls) == "#32770"))
        ++gMade;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static int gMade;
  HHOOK m_hook = nullptr;
};
int DialogWindowCounter::gMade = 0;

class UnseenConfirmationTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Load();
    OpenWorkedExample(*host);
  }
  std::vector<std::pair<int, int>> Jobs() const {
    std::vector<std::pair<int, int>> out;
    for (const sheafhost::PrintJob& j : host->Viewer().Jobs()) out.push_back({j.first, j.last});
    return out;
  }
};

// The command prints what it prints with the dialog answered OK on screen,
// with no dialog window made; once the object is gone, the dialog shows again.
TEST_F(UnseenConfirmationTest, AnswersOkWithoutAWindowThenTheDialogIsBack) {
  sheafhost::ViewerModel& v = host->Viewer();
  v.Select({0, 2, 5});
  sheafhost::CommandOptions options;
  options.onlyWhenEnabled = false;
  const sheafhost::CommandOutcome onScreen = sheafhost::RunPrintCommand(*host, options);
  ASSERT_EQ(onScreen.dialogsShown, 1);
  const std::vector<std::pair<int, int>> expected = Jobs();
  ASSERT_FALSE(expected.empty());
  v.ClearOutput();
  {
    DialogWindowCounter windows;
    sheafhost::UnseenConfirmation unseen(GetModuleHandleA(ModulePath().c_str()));
    ASSERT_TRUE(unseen.Active());
    v.SetCurrentPage(0);
    EXPECT_TRUE(host->Execute(kPrintItemName));
    EXPECT_EQ(unseen.Answered(), 1);
    EXPECT_EQ(windows.Made(), 0);
    EXPECT_EQ(Jobs(), expected);
  }
  v.ClearOutput();
  v.SetCurrentPage(0);
  EXPECT_EQ(sheafhost::RunPrintCommand(*host, options).dialogsShown, 1);
  EXPECT_EQ(Jobs(), expected);
}

// With no trace viewer open, the module's look-ups are answered "none" here
// and it prints the same; with one open, nothing is answered and the viewer
// gets every line, as without the object.
TEST_F(UnseenConfirmationTest, TraceViewerLookUpsAnsweredOnlyWhenNoneIsOpen) {
  sheafhost::ViewerModel& v = host->Viewer();
  v.Select({0, 2, 5});
  sheafhost::CommandOptions options;
  options.onlyWhenEnabled = false;
  sheafhost::RunPrintCommand(*host, options);
  const std::vector<std::pair<int, int>> expected = Jobs();
  ASSERT_FALSE(expected.empty());
  const HMODULE module = GetModuleHandleA(ModulePath().c_str());
  {
    v.ClearOutput();
    v.SetCurrentPage(0);
    const sheafhost::HiddenTraceViewer noViewer(module, sheafhost::HiddenTraceViewer::When::NoneIsOpen);
    ASSERT_TRUE(noViewer.Active());
    sheafhost::RunPrintCommand(*host, options);
    EXPECT_GT(noViewer.Answered(), 0);
    EXPECT_EQ(Jobs(), expected);
  }
  std::string withoutStandIn;
  {
    TestTraceViewer viewer(0);
    v.ClearOutput();
    v.SetCurrentPage(0);
    sheafhost::RunPrintCommand(*host, options);
    withoutStandIn = viewer.Text();
  }
  ASSERT_FALSE(withoutStandIn.empty());
  {
    TestTraceViewer viewer(0);
    const sheafhost::HiddenTraceViewer noViewer(module, sheafhost::HiddenTraceViewer::When::NoneIsOpen);
    EXPECT_FALSE(noViewer.Active());
    v.ClearOutput();
    v.SetCurrentPage(0);
    sheafhost::RunPrintCommand(*host, options);
    EXPECT_EQ(noViewer.Answered(), 0);
    EXPECT_EQ(viewer.Text(), withoutStandIn);
    EXPECT_EQ(Jobs(), expected);
  }
}

}  // namespace
