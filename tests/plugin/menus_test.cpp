// The menu items the module adds at init, when the print item is enabled, the
// About alert, and one whole session as a user goes through it.
#include <gmock/gmock.h>

#include "test_support.h"

using ::testing::ElementsAre;

namespace {

// The log and the alert are compared with this text exactly, including the space after each line
// feed and the one at the very end.
const char kAbout[] =
    "Sheafcast. Allows to print pages only for selected bookmarks.\n Copyright (C) 2026 Orlenta\n "
    "www.orlenta.example ";

class MenusTest : public ModuleTest {
 protected:
  // Loads up to the init callback, and then runs only that.
  ASBool Init() {
    // The version agreed in PlugInMain is carried through setup and the handshake, and the
    // handshake must come first because it fills in the init callback used below.
    ASUns32 agreed = 0;
    host->Module().CallPlugInMain(kHandshakeVersion, &agreed);
    EXPECT_TRUE(host->Module().CallSetup(agreed));
    EXPECT_TRUE(host->Module().CallHandshake(agreed));
    host->Log().Clear();
    return host->Module().CallLifecycle(host->Module().Handshake().initCallback);
  }
  // Gives "title name" for each item in menu order. A menu that does not exist gives the same
  // empty list as one without items.
  std::vector<std::string> ItemsOf(const std::string& menu) {
    std::vector<std::string> out;
    if (sheafhost::Menu* m = host->Viewer().FindMenu(menu))
      for (const sheafhost::MenuItem* i : m->items) out.push_back(i->title + " " + i->name);
    return out;
  }
};

TEST_F(MenusTest, InitAppendsBothItemsWithTheirProceduresAndReleasesEachMenuFirst) {
  sheafhost::ViewerModel& viewer = host->Viewer();
  // Another item is put in first, so that appending can be told from inserting at the front.
  viewer.AddToMenu(viewer.FindMenu("Extensions"), viewer.NewItem("Other", "Other:Item", nullptr), APPEND_MENUITEM);

  EXPECT_EQ(Init(), 1);
  EXPECT_THAT(ItemsOf("Extensions"), ElementsAre("Other Other:Item", "&Sheafcast ADBE:Sheafcast"));
  EXPECT_THAT(ItemsOf("AboutExtensions"), ElementsAre("Sheafcast... ADBE:AboutSheafcast"));
  // Setup has used cb1 and the handshake cb2 to cb5, so the callbacks made here begin at cb6. Each
  // item has its procedures before it enters the menu, so it is never shown without them.
  EXPECT_THAT(host->Log().Ops(),
              ElementsAre("AVAppGetMenubar()", "AVMenubarAcquireMenuByName(menubar, \"Extensions\")",
                          "AVMenuItemNew(\"&Sheafcast\", \"ADBE:Sheafcast\", null, 0, 0, 0, null, ext)",
                          "ASCallbackCreate(ext)", "AVMenuItemSetExecuteProc(item:ADBE:Sheafcast, cb6, null)",
                          "ASCallbackCreate(ext)", "AVMenuItemSetComputeEnabledProc(item:ADBE:Sheafcast, cb7, null)",
                          "AVMenuAddMenuItem(menu:Extensions, item:ADBE:Sheafcast, 9999)",
                          "AVMenuRelease(menu:Extensions)", "AVMenubarAcquireMenuByName(menubar, \"AboutExtensions\")",
                          "AVMenuItemNew(\"Sheafcast...\", \"ADBE:AboutSheafcast\", null, 0, 0, 0, null, ext)",
                          "ASCallbackCreate(ext)", "AVMenuItemSetExecuteProc(item:ADBE:AboutSheafcast, cb8, null)",
                          "AVMenuAddMenuItem(menu:AboutExtensions, item:ADBE:AboutSheafcast, 9999)",
                          "AVMenuRelease(menu:AboutExtensions)"));
  // A count of 0 means that each menu acquired was also released.
  for (const sheafhost::Menu& m : host->Viewer().Menus()) EXPECT_EQ(m.acquired, 0) << m.name;
  EXPECT_EQ(host->Viewer().FindItem("ADBE:Sheafcast")->owner, sheafhost::kExtensionID);
  // The About item has no procedure to disable it, so it can be chosen without a document.
  EXPECT_EQ(host->Viewer().FindItem("ADBE:AboutSheafcast")->computeEnabled, nullptr);
}

TEST_F(MenusTest, AMissingMenuOnlyLosesItsItem) {
  struct Case {
    bool extensions, about, menubar;
    // Also the number of releases expected, since a menu that was not found must not be released.
    size_t itemsMade;
  };
  for (const Case& c : {Case{false, true, true, 1}, Case{true, false, true, 1}, Case{false, false, true, 0},
                        Case{true, true, false, 0}}) {
    SCOPED_TRACE(std::to_string(c.extensions) + std::to_string(c.about) + std::to_string(c.menubar));
    // The old host is destroyed before the next one is made. The assignment alone would build the
    // new host while the old one still had the module loaded.
    host.reset();
    host = std::make_unique<sheafhost::Host>();
    ASSERT_TRUE(host->LoadModule(ModulePath(), nullptr));
    // Menus are taken away after loading but before Init, which is when the module looks for them.
    if (!c.extensions) host->Viewer().RemoveMenu("Extensions");
    if (!c.about) host->Viewer().RemoveMenu("AboutExtensions");
    host->Switches().hasMenubar = c.menubar;
    EXPECT_EQ(Init(), 1);
    EXPECT_EQ(host->Log().CountOf("AVMenuItemNew"), c.itemsMade);
    EXPECT_EQ(host->Log().CountOf("AVMenuRelease"), c.itemsMade);
    EXPECT_EQ(host->Viewer().FindItem("ADBE:Sheafcast") != nullptr, c.extensions && c.menubar);
    EXPECT_EQ(host->Viewer().FindItem("ADBE:AboutSheafcast") != nullptr, c.about && c.menubar);
  }
}

struct EnabledCase {
  int docs;
  bool active;
  bool enabled;
  // The trace expected while the item's state is worked out: "ss" once the document count is not
  // 0, then "ss2" once there is an active document as well. The second row has an active document
  // but count 0, and its empty trace shows that the check ended at the count.
  const char* lines;
};

TEST_F(MenusTest, ThePrintItemIsEnabledWithAnOpenActiveDocument) {
  Load();
  const EnabledCase cases[] = {
      {0, false, false, ""},
      {0, true, false, ""},  // the count is asked first
      {2, false, false, "ss\r\n"},
      {1, true, true, "ss\r\nss2\r\n"},
  };
  for (const EnabledCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.docs) + (c.active ? " active" : ""));
    host->Viewer().SetOpenDocuments(c.docs, c.active);
    bool withoutViewer;
    {
      // The inner scope ends the viewer's life before the state is asked for again, so the second
      // answer is given with nobody listening.
      TestTraceViewer viewer(0);
      EXPECT_EQ(host->IsEnabled("ADBE:Sheafcast"), c.enabled);
      EXPECT_EQ(viewer.Text(), c.lines);
    }
    withoutViewer = host->IsEnabled("ADBE:Sheafcast");
    EXPECT_EQ(withoutViewer, c.enabled) << "the same answer without a viewer";
  }
}

TEST_F(MenusTest, AboutShowsTheSameAlertEveryTimeAndNothingElse) {
  Load();
  // Removes the calls made while loading, leaving the two alerts as the whole log.
  host->Log().Clear();
  EXPECT_TRUE(host->Choose("ADBE:AboutSheafcast"));  // no document needed
  EXPECT_TRUE(host->Choose("ADBE:AboutSheafcast"));
  EXPECT_THAT(host->Viewer().Alerts(), ElementsAre(kAbout, kAbout));
  EXPECT_THAT(host->Log().Ops(), ElementsAre(std::string("AVAlertNote(\"") + kAbout + "\")",
                                             std::string("AVAlertNote(\"") + kAbout + "\")"));
}

// A user's session: the host loads the module, the user opens a document,
// selects bookmarks, looks at the Extensions menu, chooses the item, and
// confirms; a developer watches in the trace viewer.
TEST(Session, FromTheMenuToTheLastPrintJob) {
  sheafhost::Host host;
  ASSERT_TRUE(host.LoadModule(ModulePath(), nullptr));
  ASSERT_TRUE(host.RunLoading());
  TestTraceViewer viewer(0);
  const WorkedExample t = OpenWorkedExample(host);
  // The bookmarks pane item starts unmarked, so the mark checked near the end was set by the
  // command.
  host.Viewer().SetPaneItem(sheafhost::PaneItem::Unmarked);
  host.Viewer().Select({t.A1, t.B, t.C});

  const sheafhost::CommandOutcome outcome = sheafhost::RunPrintCommand(host);

  EXPECT_EQ(outcome.dialog.text, "You are about to print pages attached 3 selected bookmarks.");
  ASSERT_EQ(host.Viewer().Jobs().size(), 3u);
  // Each range ends on the page before the next bookmark's: A1 starts on page 2 and A2 on page 5,
  // which gives 2 to 4. B likewise ends at 14, before C on 15, while C has no follower and runs to
  // the last page, 19.
  EXPECT_EQ(std::make_pair(host.Viewer().Jobs()[0].first, host.Viewer().Jobs()[0].last), std::make_pair(2, 4));
  EXPECT_EQ(std::make_pair(host.Viewer().Jobs()[1].first, host.Viewer().Jobs()[1].last), std::make_pair(12, 14));
  EXPECT_EQ(std::make_pair(host.Viewer().Jobs()[2].first, host.Viewer().Jobs()[2].last), std::make_pair(15, 19));
  // "ups1" comes once at the start and "ups5" and "ups6" once at the end. Between them each of the
  // three bookmarks adds "ups2", its range and "ups4".
  EXPECT_EQ(viewer.Text(),
            "ss\r\nss2\r\nups1\r\nups2\r\nstart=2 end=4\r\nups4\r\nups2\r\nstart=12 end=14\r\nups4\r\n"
            "ups2\r\nstart=15 end=19\r\nups4\r\nups5\r\nups6\r\n");
  EXPECT_TRUE(host.Viewer().FindItem("ShowHideBookmarks")->marked);
  // C was the last bookmark performed and had none after it to move the view on, so the view rests
  // on C's own page.
  EXPECT_EQ(host.Viewer().CurrentPage(), 15);
  // The arrays handed to the module during the command have all been given back.
  EXPECT_EQ(host.Viewer().OutstandingArrays(), 0);
}

}  // namespace
