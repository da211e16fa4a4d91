// The print command through the module: every path with what a running trace
// viewer receives, the skip and trim rules, the bookmarks pane, the host's
// array, and the module's activation context around the dialog.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// A print job cut down to its pages, with the equality the gmock matchers need and an output form,
// such as 0-6, for their failure messages.
struct Job {
  int first, last;
  bool operator==(const Job& o) const { return first == o.first && last == o.last; }
};
std::ostream& operator<<(std::ostream& os, const Job& j) { return os << j.first << "-" << j.last; }

class PrintCommandTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    Load();
  }
  // Runs the command (as the host does when the item is chosen) and answers
  // its dialog with `answer`; counts the dialogs that showed.
  void Run(int answer = IDOK) {
    sheafhost::CommandOptions options;
    options.answer = answer;
    options.onlyWhenEnabled = false;
    dialogs = sheafhost::RunPrintCommand(*host, options).dialogsShown;
  }
  std::vector<Job> Jobs() const {
    std::vector<Job> out;
    for (const sheafhost::PrintJob& j : host->Viewer().Jobs()) out.push_back({j.first, j.last});
    return out;
  }
  // Checks that the one array the host handed out came back exactly once: none left outstanding,
  // none freed wrongly. The counts cover the whole call log, so a test that runs the command
  // repeatedly must clear the log before each run.
  void ExpectArrayFreedOnce() {
    EXPECT_EQ(host->Log().CountOf("AVDocGetBookmarks"), 1u);
    EXPECT_EQ(host->Log().CountOf("ASfree"), 1u);
    EXPECT_EQ(host->Viewer().OutstandingArrays(), 0);
    EXPECT_EQ(host->Viewer().BadFrees(), 0);
  }
  TestTraceViewer viewer{0};
  // -1 until Run is called, which no count of dialogs can equal.
  int dialogs = -1;
};

TEST_F(PrintCommandTest, WithoutAnActiveDocumentNothingHappens) {
  host->Viewer().SetOpenDocuments(1, false);
  Run();
  EXPECT_THAT(host->Log().Ops(), ElementsAre("AVAppGetActiveDoc()"));
  EXPECT_EQ(viewer.Text(), "");
  EXPECT_EQ(dialogs, 0);
}

TEST_F(PrintCommandTest, NoSelectionShowsTheAlertAndNoDialog) {
  // The lowest int is written as a difference because 2147483648 does not fit an int, so the minus
  // sign would apply to a wider type.
  for (int count : {0, -1, -2147483647 - 1}) {
    SCOPED_TRACE(count);
    OpenWorkedExample(*host);
    host->Switches().overrideCount = true;
    host->Switches().selectedCount = count;
    host->Log().Clear();
    host->Viewer().ClearOutput();
    Run();
    EXPECT_EQ(dialogs, 0);
    EXPECT_THAT(host->Viewer().Alerts(), ElementsAre("Please select bookmarks to print"));
    EXPECT_TRUE(host->Viewer().Jobs().empty());
    ExpectArrayFreedOnce();
  }
  // The viewer is not cleared between rounds, so the lines of the three runs add up.
  EXPECT_EQ(viewer.Text(),
            std::string("ups1\r\nups5\r\nups6\r\n") + "ups1\r\nups5\r\nups6\r\n" + "ups1\r\nups5\r\nups6\r\n");
}

TEST_F(PrintCommandTest, DeclinedDialogPrintsNothing) {
  const WorkedExample t = OpenWorkedExample(*host);
  host->Viewer().Select({t.A, t.B});
  Run(IDCANCEL);
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(host->Viewer().Jobs().empty());
  EXPECT_EQ(viewer.Text(), "ups1\r\nups5\r\nups6\r\n");
  ExpectArrayFreedOnce();
  // The order of the command's steps.
  EXPECT_THAT(host->Log().Ops({"AVAppGetActiveDoc", "AVMenubarAcquireMenuItemByName", "AVDocGetBookmarks",
                               "AVDocGetPageView", "ASfree"}),
              ElementsAre("AVAppGetActiveDoc()", "AVMenubarAcquireMenuItemByName(menubar, \"ShowHideBookmarks\")",
                          "AVDocGetBookmarks(doc, 1)", "AVDocGetPageView(doc)", "ASfree(array)"));
}

// Six selected bookmarks whose ranges are 0-6, 4-9, 9-12, 10-12, 2-4 and 0-19:
// each is the first child of a group whose second child starts one page after
// the range; the last is the only child of the last group.
TEST_F(PrintCommandTest, SkipsAndTrimsAgainstThePreviousRangeOnly) {
  host->Viewer().OpenDocument(20);
  const std::pair<int, int> ranges[] = {{0, 6}, {4, 9}, {9, 12}, {10, 12}, {2, 4}};
  for (const auto& [first, last] : ranges) {
    // A range ends on the page before the next bookmark that is not below it, here "after" at last
    // + 1: for 4-9 that is page 10.
    const int group = host->Viewer().AddBookmark("group", first);
    host->Viewer().AddToSelection(host->Viewer().AddBookmark("range", first, group));
    host->Viewer().AddBookmark("after", last + 1, group);
  }
  // Nothing follows this one, so its range runs to the last of the 20 pages, 19.
  const int lastGroup = host->Viewer().AddBookmark("last group", 0);
  host->Viewer().AddToSelection(host->Viewer().AddBookmark("to the end", 0, lastGroup));

  Run();
  // 4-9 holds the previous last page, 6, after its start and is trimmed to 7-9; 9-12 starts on the
  // last page 9 and stays whole; 10-12 ends where 9-12 did and is skipped; 2-4 lies wholly before
  // page 12 and is printed, though 0-6 covered it; 0-19 is then trimmed after page 4 to 5-19.
  EXPECT_THAT(Jobs(), ElementsAre(Job{0, 6}, Job{7, 9}, Job{9, 12}, Job{2, 4}, Job{5, 19}));
  for (const sheafhost::PrintJob& j : host->Viewer().Jobs()) {
    EXPECT_EQ(j.psLevel, 2);
    EXPECT_EQ(j.binaryOK, 1);
    EXPECT_EQ(j.shrinkToFit, 0);
  }
  // The fourth ups2 stands alone: it is the skipped 10-12, which gets no start, end or ups4.
  EXPECT_EQ(viewer.Text(),
            "ups1\r\n"
            "ups2\r\nstart=0 end=6\r\nups4\r\n"
            "ups2\r\nstart=7 end=9\r\nups4\r\n"
            "ups2\r\nstart=9 end=12\r\nups4\r\n"
            "ups2\r\n"
            "ups2\r\nstart=2 end=4\r\nups4\r\n"
            "ups2\r\nstart=5 end=19\r\nups4\r\n"
            "ups5\r\nups6\r\n");
  ExpectArrayFreedOnce();
}

struct SelectionCase {
  const char* name;
  std::vector<const char*> selected;
  std::vector<Job> jobs;
};

TEST_F(PrintCommandTest, SelectionsOfTheWorkedExample) {
  // B1 and B2 both lead to page 13, so B1's range is not ended at page 12 but kept at its own
  // first page, 13-13. In the last case A, 0-11, comes after A1, 2-4, and is trimmed to 5-11.
  const SelectionCase cases[] = {
      {"one bookmark, one job", {"B3"}, {{11, 14}}},
      {"a child after its parent is printed again", {"A", "A1"}, {{0, 11}, {2, 4}}},
      {"a last child after its parent ends where it did: skipped", {"A", "A2"}, {{0, 11}}},
      {"starting on the previous last page: printed whole", {"A", "B3"}, {{0, 11}, {11, 14}}},
      {"same last page, whatever the first: skipped", {"B1", "B2"}, {{13, 13}}},
      {"in the host's order, not sorted", {"C", "A1", "A"}, {{15, 19}, {2, 4}, {5, 11}}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Opened anew for each case, since AddToSelection adds to what is already selected; the titles
    // go in the order listed, which the expected jobs follow.
    OpenWorkedExample(*host);
    for (const char* title : c.selected) host->Viewer().AddToSelection(host->Viewer().IndexOfTitle(title));
    host->Viewer().ClearOutput();
    Run();
    EXPECT_THAT(Jobs(), ElementsAreArray(c.jobs));
  }
}

TEST_F(PrintCommandTest, TheBookmarksPaneIsShownWhenItIsNot) {
  // How often the menu item must be executed and released: it is executed only when unmarked, and
  // released whenever it was found.
  struct Case {
    sheafhost::PaneItem item;
    size_t executed, released;
  };
  for (const Case& c : {Case{sheafhost::PaneItem::Marked, 0, 1}, Case{sheafhost::PaneItem::Unmarked, 1, 1},
                        Case{sheafhost::PaneItem::Missing, 0, 0}}) {
    SCOPED_TRACE(int(c.item));
    const WorkedExample t = OpenWorkedExample(*host);
    host->Viewer().SetPaneItem(c.item);
    host->Viewer().Select({t.C});
    host->Log().Clear();
    host->Viewer().ClearOutput();
    Run();
    EXPECT_EQ(host->Log().CountOf("AVMenuItemExecute"), c.executed);
    EXPECT_EQ(host->Log().CountOf("AVMenuItemRelease"), c.released);
    EXPECT_EQ(host->Log().CountOf("AVDocGetBookmarks"), 1u) << "the selection is read in every case";
    if (sheafhost::MenuItem* item = host->Viewer().FindItem("ShowHideBookmarks")) {
      EXPECT_TRUE(item->marked) << "the pane is left showing";
      EXPECT_EQ(item->acquired, 0);
    }
    EXPECT_EQ(host->Viewer().Jobs().size(), 1u);
  }
}

TEST_F(PrintCommandTest, TheDialogRunsInTheModulesActivationContext) {
  const WorkedExample t = OpenWorkedExample(*host);
  host->Viewer().Select({t.A});
  HANDLE before = nullptr, during = nullptr, after = nullptr;
  GetCurrentActCtx(&before);
  sheafhost::CommandOptions options;
  options.onShown = [&](HWND) { GetCurrentActCtx(&during); };
  sheafhost::RunPrintCommand(*host, options);
  GetCurrentActCtx(&after);
  EXPECT_NE(during, nullptr);
  EXPECT_NE(during, before);
  EXPECT_EQ(after, before);
  // GetCurrentActCtx adds a reference to each handle it returns, so each is released here; it
  // gives null where no context is active.
  for (HANDLE h : {before, during, after})
    if (h) ReleaseActCtx(h);
}

// Renumbers dialog 104 in a copy of the module, so that the copy has no
// dialog template the command can find. (Wine's UpdateResource does not
// delete resources.)
bool CopyWithoutDialogTemplate(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto at = [&](size_t offset) { return b.data() + offset; };
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0));
  // The headers are read as 32-bit ones; in a 64-bit image the data directories lie at another
  // offset.
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(at(size_t(dos->e_lfanew)));
  const DWORD rva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE].VirtualAddress;
  const auto* section = IMAGE_FIRST_SECTION(nt);
  // Turns the resource directory's address in memory into an offset in the file: an rva of 0x5000
  // in a section at 0x4000 stored at 0x2400 gives 0x3400.
  size_t base = 0;
  for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section)
    if (rva >= section->VirtualAddress && rva < section->VirtualAddress + section->Misc.VirtualSize)
      base = rva - section->VirtualAddress + section->PointerToRawData;
  if (base == 0) return false;
  // The entries of the resource directory at `dir`, an offset from the start of the resources, and
  // their number. They follow the directory's header, and the pointer leads into b, so changing an
  // entry changes the copy.
  auto entries = [&](size_t dir) {
    const auto* d = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(at(base + dir));
    return std::make_pair(reinterpret_cast<IMAGE_RESOURCE_DIRECTORY_ENTRY*>(at(base + dir + sizeof *d)),
                          int(d->NumberOfNamedEntries + d->NumberOfIdEntries));
  };
  bool renamed = false;
  auto [types, nTypes] = entries(0);
  for (int i = 0; i < nTypes; ++i) {
    // An entry named by a string has the high bit of Name set, so it cannot match 5 here or 104
    // below.
    if (types[i].Name != 5 || !types[i].DataIsDirectory) continue;  // RT_DIALOG
    auto [names, nNames] = entries(types[i].OffsetToDirectory);
    for (int j = 0; j < nNames; ++j)
      if (names[j].Name == 104) {
        // Only the id is overwritten, so no size or offset in the file changes.
        names[j].Name = 9104;
        renamed = true;
      }
  }
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out.write(b.data(), std::streamsize(b.size()));
  // False also when no dialog 104 was met, so that the test cannot pass on an unaltered copy.
  return renamed && bool(out);
}

// The dialog cannot open, which is not a confirmation.
TEST(PrintCommandWithoutTemplate, NothingIsPrinted) {
  const std::string copy = sheafhost::BesideThisProgram("Sheafcast-notemplate.api");
  ASSERT_TRUE(CopyWithoutDialogTemplate(ModulePath(), copy));
  {
    // The block destroys the host before the copy is deleted, since Windows does not delete the
    // file of a loaded module.
    sheafhost::Host host;
    std::string error;
    ASSERT_TRUE(host.LoadModule(copy, &error)) << error;
    ASSERT_TRUE(host.RunLoading());
    TestTraceViewer viewer(0);
    const WorkedExample t = OpenWorkedExample(host);
    host.Viewer().Select({t.A, t.C});
    sheafhost::CommandOptions options;
    options.onlyWhenEnabled = false;
    EXPECT_EQ(sheafhost::RunPrintCommand(host, options).dialogsShown, 0);
    EXPECT_TRUE(host.Viewer().Jobs().empty());
    EXPECT_EQ(viewer.Text(), "ups1\r\nups5\r\nups6\r\n");
    EXPECT_EQ(host.Log().CountOf("ASfree"), 1u);
  }
  DeleteFileA(copy.c_str());
}

}  // namespace
