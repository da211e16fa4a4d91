// Job file names from hostile titles: each one valid on its own, unique, and
// really created inside a folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "exchange/utf8.h"
#include "front/deliver/file_names.h"

namespace {

using sheafcast::JobFileNames;
using sheafcast::kMaxStemBytes;
using sheafcast::SafeFileStem;
using sheafcast::UniqueFileNames;
using namespace std::string_literals;

// n counts copies, not bytes: 150 times the two-byte "Ж" gives 300 bytes.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A string that already holds U+FFFD survives the round trip and passes, which the stems need,
// since a malformed byte in a title comes out as that character.
bool IsValidUtf8(const std::string& s) {
  // Malformed bytes decode to U+FFFD, which does not encode back to them.
  return sheafexchange::EncodeUtf8(sheafexchange::DecodeUtf8(s)) == s;
}

// In the C locale this folds ASCII letters only, so "Ü" and "ü" stay different here. The cast
// matters: tolower is undefined for the negative values a signed char gives to bytes above 0x7F.
std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// What every file system the files may be copied to asks of a name.
void ExpectPortable(const std::string& name, const std::string& why) {
  SCOPED_TRACE(why + " -> " + name);
  // The fatal check leaves this helper at once, which keeps front() and back() below off an empty
  // string; the calling test goes on.
  ASSERT_FALSE(name.empty());
  EXPECT_NE(name, ".");
  EXPECT_NE(name, "..");
  EXPECT_NE(name.front(), '-');
  EXPECT_NE(name.front(), ' ');
  EXPECT_NE(name.back(), ' ');
  EXPECT_NE(name.back(), '.');
  // Bytes are compared unsigned, so the parts of multi-byte characters, all 0x80 or more, pass the
  // control check. The loop runs over the string's whole length and so also catches an embedded
  // NUL.
  for (unsigned char c : name) {
    EXPECT_GE(c, 0x20);
    EXPECT_NE(c, 0x7F);
    EXPECT_EQ(std::string("<>:\"/\\|?*").find(char(c)), std::string::npos);
  }
  // Both of these are encoded in bytes the loop above lets through, so they are searched for as
  // sequences.
  EXPECT_EQ(name.find("\xC2\x85"), std::string::npos);      // C1 NEL
  EXPECT_EQ(name.find("\xE2\x80\xAE"), std::string::npos);  // right-to-left override
  // The base ends at the first dot, so "con.txt" is caught as "con" while "con_.txt" passes as
  // "con_"; without a dot it is the whole name.
  const std::string base = Lower(name.substr(0, name.find('.')));
  for (const char* reserved : {"con", "prn", "aux", "nul", "com1", "com9", "lpt1", "lpt9"}) EXPECT_NE(base, reserved);
}

struct Hostile {
  const char* why;
  std::string title;
};

// The order counts, as a title's place in this list becomes its job number. The s suffix keeps
// what follows an embedded NUL, which a plain literal would lose. The 300-byte titles use
// characters of two, three and four bytes, so a cut that splits a character shows up. The title of
// 99 letters and then dots leaves a dot at the end once it is cut at 100 bytes, so trailing dots
// must also be removed after cutting.
std::vector<Hostile> HostileTitles() {
  return {
      {"slashes", "Part I/Chapter 2\\Section"},
      {"dotdot", ".."},
      {"dot", "."},
      {"traversal", "../../etc/passwd"},
      {"nul and controls", "a\0b\x01\x1b[31mred\x7f"s},
      {"line breaks", "Chapter 1\r\nIntroduction\tand more"},
      {"c1 controls", "x\xC2\x85y\xC2\x9Bz"},
      {"windows forbidden", "<a>:\"b\"|c?*d"},
      {"trailing dots and spaces", "The end. . .  "},
      {"reserved", "CON"},
      {"reserved lower with extension", "con.txt"},
      {"reserved ports", "Lpt9"},
      {"reserved with space", "aux .log"},
      {"leading dash", "-rf --no-preserve-root"},
      {"empty", ""},
      {"only spaces", "   "},
      {"invalid utf-8", "caf\xE9 \xC0\xAF \xED\xA0\x80"},
      {"bidi override",
       "report\xE2\x80\xAE"
       "fdp.exe"},
      {"300 bytes of cyrillic", Repeat("Ж", 150)},
      {"300 bytes of 3-byte", Repeat("€", 100)},
      {"300 bytes of emoji", Repeat("\xF0\x9F\x93\x96", 75)},
      {"long ascii ending in dots at the cut", Repeat("a", 99) + Repeat(".", 50) + "b"},
      {"twice", "Chapter"},
      {"twice", "Chapter"},
      {"equal but case", "CHAPTER"},
      {"equal but case beyond ascii", "übersicht"},
      {"equal but case beyond ascii", "ÜBERSICHT"},
  };
}

// Stems are judged one title at a time, so the repeated "Chapter" is no failure here; uniqueness
// belongs to the job names.
TEST(FileNames, StemsOfHostileTitlesAreValidNamesOfTheirOwn) {
  for (const Hostile& h : HostileTitles()) {
    const std::string stem = SafeFileStem(h.title);
    ExpectPortable(stem, h.why);
    EXPECT_LE(stem.size(), kMaxStemBytes) << h.why;
    EXPECT_TRUE(IsValidUtf8(stem)) << h.why;
    EXPECT_EQ(stem.find('\0'), std::string::npos) << h.why;
  }
}

// Exact results, where the test above checks only validity. A slash becomes "_", but a run of
// controls becomes one space, as "\r\n" shows. A device name gets its "_" before the extension,
// and "COM10" and "CONSOLE" stay as they are. The last two cases pin the limit at 100 bytes: 50
// times "Ж" fills it exactly, while 98 bytes plus the three of "€" make 101, so that character and
// the "x" after it are dropped.
TEST(FileNames, StemsSayWhatTheTitleSaid) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Part I/Chapter 2", "Part I_Chapter 2"},
      {"Chapter 1\r\nIntroduction", "Chapter 1 Introduction"},
      {"a\0b\x1b[1m"s, "a b [1m"},
      {"Übersicht", "Übersicht"},
      {"Введение", "Введение"},
      {"..", "untitled"},
      {"", "untitled"},
      {"CON", "CON_"},
      {"con.txt", "con_.txt"},
      {"COM10", "COM10"},
      {"CONSOLE", "CONSOLE"},
      {"-v", "_v"},
      {"The end...", "The end"},
      {"caf\xE9", "caf\uFFFD"},
      {Repeat("Ж", 150), Repeat("Ж", 50)},
      {Repeat("ab", 49) + "€x", Repeat("ab", 49)},
  };
  for (const auto& [title, stem] : cases) EXPECT_EQ(SafeFileStem(title), stem) << title;
}

TEST(FileNames, JobNamesAreNumberedUniqueAndCreatableInAFolder) {
  std::vector<std::string> titles;
  for (const Hostile& h : HostileTitles()) titles.push_back(h.title);
  const std::vector<std::string> names = JobFileNames(titles);
  ASSERT_EQ(names.size(), titles.size());

  // A writable array, because mkdtemp puts the real name in place of the X's.
  char folder[] = "/tmp/choose-names-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::set<std::string> folded;
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string& name = names[k];
    ExpectPortable(name, titles[k]);
    EXPECT_TRUE(IsValidUtf8(name)) << name;
    std::string number = std::to_string(k + 1);
    // For k = 0 the number is "1", padded with two zeros to "001-". The subtraction needs numbers
    // of at most three digits, which this short list keeps to.
    EXPECT_EQ(name.substr(0, 4), std::string(3 - number.size(), '0') + number + "-");
    EXPECT_EQ(name.substr(name.size() - 4), ".pdf");
    // Four bytes of number and dash, the stem, and four of ".pdf": the stem's limit does not count
    // the rest.
    EXPECT_LE(name.size(), 4 + kMaxStemBytes + 4);
    EXPECT_TRUE(folded.insert(Lower(name)).second) << name;

    const std::string path = std::string(folder) + "/" + name;
    // O_EXCL makes a name that already exists fail instead of opening the earlier file again.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0) << name;
    close(fd);
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
  }
  // Every file is right inside the folder: nothing went up or into a subfolder.
  std::string command = "find '" + std::string(folder) + "' -mindepth 1 -maxdepth 1 -type f | wc -l";
  FILE* count = popen(command.c_str(), "r");
  ASSERT_NE(count, nullptr);
  size_t files = 0;
  EXPECT_EQ(fscanf(count, "%zu", &files), 1);
  pclose(count);
  EXPECT_EQ(files, names.size());
  for (const std::string& name : names) unlink((std::string(folder) + "/" + name).c_str());
  // rmdir removes only an empty folder, so success also shows that nothing but the listed names
  // was left in it.
  EXPECT_EQ(rmdir(folder), 0);
}

TEST(FileNames, NumbersAreAsWideAsTheJobCount) {
  EXPECT_EQ(JobFileNames({"a"}), (std::vector<std::string>{"001-a.pdf"}));
  // With 1200 jobs every number takes four digits, the first one included. With three digits as
  // the width, "1000-x.pdf" would sort before "999-x.pdf" and the names would no longer list in
  // job order.
  const std::vector<std::string> many = JobFileNames(std::vector<std::string>(1200, "x"));
  EXPECT_EQ(many.front(), "0001-x.pdf");
  EXPECT_EQ(many.back(), "1200-x.pdf");
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

TEST(FileNames, CollidingNamesGetANumberedSuffixRegardlessOfCase) {
  // "Intro (2).pdf" comes later in the list yet keeps its name, so names already given are passed
  // over when a suffix is chosen: "intro.pdf" skips 2 and gets 3, and "INTRO.pdf" gets 4. Each
  // name keeps its own case.
  EXPECT_EQ(UniqueFileNames({"Intro.pdf", "intro.pdf", "INTRO.pdf", "Intro (2).pdf", "x"}),
            (std::vector<std::string>{"Intro.pdf", "intro (3).pdf", "INTRO (4).pdf", "Intro (2).pdf", "x"}));
  // Case is folded beyond ASCII here, which Lower above cannot check.
  EXPECT_EQ(UniqueFileNames({"Übersicht.pdf", "ÜBERSICHT.pdf", "übersicht.pdf"}),
            (std::vector<std::string>{"Übersicht.pdf", "ÜBERSICHT (2).pdf", "übersicht (3).pdf"}));
  // The suffix goes before the last extension only, giving "A.B (2).PDF", and at the end of a name
  // that has none.
  EXPECT_EQ(UniqueFileNames({"a", "A", "a.b.pdf", "A.B.PDF"}),
            (std::vector<std::string>{"a", "A (2)", "a.b.pdf", "A.B (2).PDF"}));
}

}  // namespace
