// The window's page pictures: only the page last wanted is waited for, and
// what is kept is bounded; the least recently used picture goes from the
// folder too, and is asked for again when next wanted.
#include <gmock/gmock.h>

#include "exchange/page_pictures.h"
#include "sheafhost/window/page_picture_cache.h"
#include "tests/window/window_session.h"

using ::testing::ElementsAre;

namespace {

class PagePictureCacheTest : public WindowTest {
 protected:
  bool OnDisk(int page) const {
    return GetFileAttributesA(TempPath(sheafexchange::PictureFileName(page)).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  void Serve(int page) {
    WriteBitmapFile(TempPath(sheafexchange::PictureFileName(page)), 30, 40, RGB(0, 0, 200), RGB(0, 0, 200));
  }
  std::vector<std::string> asked;
};

TEST_F(PagePictureCacheTest, TheLatestWantedPageIsWaitedForAndAnEarlierOneComingLateIsOnlyKept) {
  sheafwindow::PagePictureCache cache(temp, [&](const std::string& line) { asked.push_back(line); });
  EXPECT_EQ(cache.Get(3), nullptr);
  EXPECT_EQ(cache.Get(4), nullptr);
  EXPECT_THAT(asked, ElementsAre("render 3", "render 4"));
  Serve(3);
  EXPECT_FALSE(cache.LookAgain()) << "page 3 came, but 4 is the one in view";
  EXPECT_TRUE(cache.Waiting());
  Serve(4);
  EXPECT_TRUE(cache.LookAgain());
  EXPECT_NE(cache.Get(4), nullptr);
  EXPECT_FALSE(cache.Waiting());
  EXPECT_NE(cache.Get(3), nullptr) << "kept when it came, so there when wanted";
  EXPECT_EQ(asked.size(), 2u);
}

TEST_F(PagePictureCacheTest, TheLeastRecentlyUsedPictureGoesFromTheFolderAndIsAskedForAgain) {
  sheafwindow::PagePictureCache::Limits limits;
  limits.pictures = 3;
  sheafwindow::PagePictureCache cache(
      temp, [&](const std::string& line) { asked.push_back(line); }, limits);
  for (int page = 1; page <= 4; ++page) Serve(page);
  for (int page : {1, 2, 3, 1, 4}) EXPECT_NE(cache.Get(page), nullptr) << page;
  EXPECT_EQ(cache.Pictures(), 3u);
  EXPECT_FALSE(OnDisk(2)) << "the least recently used of 1, 2, 3 when 4 came";
  EXPECT_TRUE(OnDisk(1) && OnDisk(3) && OnDisk(4));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(cache.Get(2), nullptr);
  EXPECT_THAT(asked, ElementsAre("render 2"));

  // Bounded in bytes as well: a limit below two pictures keeps only the one shown.
  limits.pictures = 10;
  limits.bytes = 5000;  // one 30 x 40 picture is 3,654 bytes
  sheafwindow::PagePictureCache small(temp, nullptr, limits);
  EXPECT_NE(small.Get(1), nullptr);
  EXPECT_NE(small.Get(3), nullptr);
  EXPECT_EQ(small.Pictures(), 1u);
  EXPECT_LE(small.MostBytes(), 5000u);
  EXPECT_FALSE(OnDisk(1));
}

}  // namespace
