// The built module's resources, read back through the Win32 resource and
// version functions: the dialog template byte by byte, the icon group, the
// version block and the manifest, each in its language.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// MAKELANGID puts the sublanguage above the low ten bits: 1 << 10 is 0x400, and with 0x22 that is
// 0x0422.
const WORD kUkrainian = MAKELANGID(0x22, 0x01);  // 0x0422
const WORD kEnglishUS = MAKELANGID(0x09, 0x01);  // 0x0409

class ResourcesTest : public ::testing::Test {
 protected:
  // Loaded once for the whole suite and as a data file, so none of the module's code runs; the
  // handle serves for reading resources.
  static void SetUpTestSuite() { gModule = LoadLibraryExA(ModulePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE); }
  static void TearDownTestSuite() { FreeLibrary(gModule); }

  // The bytes of one resource, empty when there is none in that language.
  static std::vector<unsigned char> Bytes(LPCSTR type, LPCSTR name, WORD language) {
    HRSRC r = FindResourceExA(gModule, type, name, language);
    if (r == nullptr) return {};
    // The locked memory belongs to the module, so the bytes are copied out.
    const auto* p = static_cast<const unsigned char*>(LockResource(LoadResource(gModule, r)));
    return std::vector<unsigned char>(p, p + SizeofResource(gModule, r));
  }
  static HMODULE gModule;
};
HMODULE ResourcesTest::gModule = nullptr;

// Reads a DLGTEMPLATEEX front to back.
class Reader {
 public:
  // Keeps a reference, so the bytes must outlive the reader.
  explicit Reader(const std::vector<unsigned char>& b) : m_b(b) {}
  WORD Word() { return Take<WORD>(); }
  DWORD Dword() { return Take<DWORD>(); }
  short Short() { return Take<short>(); }
  std::string String() {  // UTF-16 text of ASCII characters
    std::string s;
    for (WORD c; (c = Word()) != 0;) s += char(c);
    return s;
  }
  // A name or ordinal field: "#n" for an ordinal, "" for none.
  std::string NameOrOrdinal() {
    // Peek leaves the position alone, so a text that starts here is still whole for String. The
    // words FFFF 0080 give "#128".
    const WORD first = Peek();
    if (first == 0) return Word(), "";
    if (first == 0xFFFF) return Word(), "#" + std::to_string(Word());
    return String();
  }
  // Rounds up to a multiple of four from the template's start: 5 becomes 8, and 8 stays 8.
  void AlignDword() { m_at = (m_at + 3) & ~size_t(3); }
  size_t At() const { return m_at; }

 private:
  template <typename T>
  T Take() {
    // Copied with memcpy because a field may lie at an address unaligned for its type; reading
    // past the end throws, which fails the test and does not return a made-up zero.
    T v{};
    if (m_at + sizeof(T) > m_b.size()) throw std::out_of_range("past the end of the template");
    std::memcpy(&v, m_b.data() + m_at, sizeof(T));
    m_at += sizeof(T);
    return v;
  }
  WORD Peek() const {
    WORD v{};
    if (m_at + 2 > m_b.size()) throw std::out_of_range("past the end of the template");
    std::memcpy(&v, m_b.data() + m_at, 2);
    return v;
  }
  const std::vector<unsigned char>& m_b;
  size_t m_at = 0;
};

struct ControlRow {
  int id;
  std::string cls;  // "#128" button, "#130" static
  DWORD style;
  short x, y, cx, cy;
  std::string text;
};

TEST_F(ResourcesTest, DialogTemplateIsExactlyAsDesigned) {
  ASSERT_TRUE(Bytes(RT_DIALOG, MAKEINTRESOURCEA(104), kEnglishUS).empty()) << "only the Ukrainian template exists";
  const std::vector<unsigned char> bytes = Bytes(RT_DIALOG, MAKEINTRESOURCEA(104), kUkrainian);
  ASSERT_FALSE(bytes.empty());
  // Each read below moves the reader on, so the checks must keep the order of the template's
  // fields; one left out would shift all that follow.
  Reader r(bytes);
  EXPECT_EQ(r.Word(), 1);       // template version
  EXPECT_EQ(r.Word(), 0xFFFF);  // extended template
  EXPECT_EQ(r.Dword(), 0u);     // help id
  EXPECT_EQ(r.Dword(), 0u);     // extended style
  EXPECT_EQ(r.Dword(), 0x80C800C8u);
  const WORD count = r.Word();
  EXPECT_EQ(count, 7);
  EXPECT_EQ(r.Short(), 0);
  EXPECT_EQ(r.Short(), 0);
  EXPECT_EQ(r.Short(), 217);
  EXPECT_EQ(r.Short(), 84);
  EXPECT_EQ(r.NameOrOrdinal(), "");  // no menu
  EXPECT_EQ(r.NameOrOrdinal(), "");  // the system's dialog class
  EXPECT_EQ(r.String(), "Orlenta Printing Bookmarked Pages Tool");
  // The font fields that follow are there because the style has DS_SETFONT, 0x40, set.
  EXPECT_EQ(r.Word(), 8);    // points
  EXPECT_EQ(r.Word(), 400);  // weight
  // Two one-byte fields read as one word: italic is the low byte, character set the high one, so
  // the word is 0x0100.
  const WORD italicAndCharset = r.Word();
  EXPECT_EQ(italicAndCharset & 0xFF, 0);
  EXPECT_EQ(italicAndCharset >> 8, 1);
  EXPECT_EQ(r.String(), "MS Shell Dlg");

  const ControlRow expected[] = {
      {1, "#128", 0x50010001, 53, 63, 50, 14, "OK"},
      {2, "#128", 0x50010000, 114, 63, 50, 14, "Cancel"},
      {1000, "#130", 0x50020000, 7, 7, 203, 15, "You are about to print pages attached 5 selected bookmarks"},
      {-1, "#130", 0x50020000, 41, 25, 142, 8, "Copyright (C) 2026 Orlenta"},
      {-1, "#130", 0x50000003, 7, 23, 21, 20, "#105"},
      {-1, "#130", 0x50020000, 78, 46, 60, 8, "sheafcast.test"},
      {-1, "#130", 0x50020000, 72, 35, 76, 8, "www.orlenta.example"},
  };
  // Both limits are needed: a wrong count has only failed an EXPECT above, and must not lead past
  // the seven rows.
  for (int i = 0; i < count && i < 7; ++i) {
    SCOPED_TRACE("control " + std::to_string(i + 1));
    const ControlRow& c = expected[i];
    // Controls begin on four-byte boundaries, and the texts before them can end between two.
    r.AlignDword();
    EXPECT_EQ(r.Dword(), 0u);  // help id
    EXPECT_EQ(r.Dword(), 0u);  // extended style
    EXPECT_EQ(r.Dword(), c.style);
    EXPECT_EQ(r.Short(), c.x);
    EXPECT_EQ(r.Short(), c.y);
    EXPECT_EQ(r.Short(), c.cx);
    EXPECT_EQ(r.Short(), c.cy);
    // The id is stored as 32 bits, so -1 is 0xFFFFFFFF there.
    EXPECT_EQ(int(r.Dword()), c.id);
    EXPECT_EQ(r.NameOrOrdinal(), c.cls);
    EXPECT_EQ(r.NameOrOrdinal(), c.text);
    EXPECT_EQ(r.Word(), 0);  // no creation data
  }
  EXPECT_EQ(r.At(), bytes.size());
}

#pragma pack(push, 2)
// One entry as stored: 4 + 2 + 2 + 4 + 2 = 14 bytes. Without the two-byte packing the compiler
// would pad it to 16, and the entries after the first would be read from the wrong place.
struct GroupIconEntry {
  BYTE width, height, colours, reserved;
  WORD planes, bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

TEST_F(ResourcesTest, IconGroupHoldsNineImagesInOrder) {
  const std::vector<unsigned char> group = Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(105), kUkrainian);
  ASSERT_GE(group.size(), 6u);
  WORD header[3];
  std::memcpy(header, group.data(), sizeof header);
  EXPECT_EQ(header[1], 1);  // icons
  ASSERT_EQ(header[2], 9);
  // The header's three words and nine entries: 6 + 9 * 14 = 132 bytes.
  ASSERT_EQ(group.size(), 6u + 9 * sizeof(GroupIconEntry));
  // The size changes fastest: entry 4, counted from zero, is 32 pixels at 8 bits, with id 5.
  const int sizes[] = {48, 32, 16}, depths[] = {4, 8, 24};
  for (int i = 0; i < 9; ++i) {
    GroupIconEntry e;
    std::memcpy(&e, group.data() + 6 + i * sizeof e, sizeof e);
    SCOPED_TRACE("image " + std::to_string(i + 1));
    EXPECT_EQ(e.width, sizes[i % 3]);
    EXPECT_EQ(e.height, sizes[i % 3]);
    EXPECT_EQ(e.bitCount, depths[i / 3]);
    EXPECT_EQ(e.id, i + 1);
    const std::vector<unsigned char> image = Bytes(RT_ICON, MAKEINTRESOURCEA(i + 1), kUkrainian);
    ASSERT_EQ(image.size(), e.bytes);
    BITMAPINFOHEADER bih;
    std::memcpy(&bih, image.data(), sizeof bih);
    // biHeight is not compared with the size: in an icon image it counts the rows of the mask too.
    EXPECT_EQ(bih.biWidth, sizes[i % 3]);
    EXPECT_EQ(bih.biBitCount, depths[i / 3]);
  }
  // The dialog's icon control loads it: the group makes a real icon.
  HMODULE loaded = LoadLibraryA(ModulePath().c_str());
  HICON icon = LoadIconA(loaded, MAKEINTRESOURCEA(105));
  EXPECT_NE(icon, nullptr);
  FreeLibrary(loaded);
}

std::string VersionString(const std::vector<char>& info, const std::string& key) {
  void* value = nullptr;
  UINT length = 0;
  // The table's name is the language 0x0422 and the code page 0x04B0 in hexadecimal, as in the
  // Translation pair. A key that is not found gives a text that matches no expected value.
  const std::string path = "\\StringFileInfo\\042204b0\\" + key;
  if (!VerQueryValueA(info.data(), path.c_str(), &value, &length)) return "<missing>";
  return static_cast<const char*>(value);
}

TEST_F(ResourcesTest, VersionBlock) {
  EXPECT_FALSE(Bytes(RT_VERSION, MAKEINTRESOURCEA(1), kUkrainian).empty());
  const std::string path = ModulePath();
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // The four parts of the version are stored two to a DWORD, high word first: 1, 0, 0, 2 is
  // 0x00010000 and 0x00000002.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x17u);
  EXPECT_EQ(fixed->dwFileFlags, 0x1u);
  EXPECT_EQ(fixed->dwFileOS, 0x4u);
  EXPECT_EQ(fixed->dwFileType, 0u);
  EXPECT_EQ(fixed->dwFileSubtype, 0u);
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0422);
  EXPECT_EQ(translation[1], 0x04B0);

  EXPECT_EQ(VersionString(info, "CompanyName"), "Orlenta");
  EXPECT_EQ(VersionString(info, "FileDescription"), "Sheafcast");
  EXPECT_EQ(VersionString(info, "FileVersion"), "1, 0, 0, 2");
  EXPECT_EQ(VersionString(info, "InternalName"), "Sheafcast");
  EXPECT_EQ(VersionString(info, "LegalCopyright"), "Copyright (C) 2026 Orlenta");
  EXPECT_EQ(VersionString(info, "OriginalFilename"), "Sheafcast");
  EXPECT_EQ(VersionString(info, "ProductName"), " Sheafcast");
  EXPECT_EQ(VersionString(info, "ProductVersion"), "1, 0, 0, 2");
}

// The keys of the one string table, in the order they are stored.
TEST_F(ResourcesTest, VersionStringsAreStoredInOrder) {
  // VerQueryValueA finds strings by key and does not show their order, so the raw blocks are
  // walked by hand.
  const std::vector<unsigned char> raw = Bytes(RT_VERSION, MAKEINTRESOURCEA(1), kUkrainian);
  ASSERT_FALSE(raw.empty());
  // Each child block: wLength, wValueLength, wType, key (UTF-16), padding, value.
  auto keyAt = [&](size_t at) {
    std::string key;
    for (size_t i = at + 6; i + 1 < raw.size() && (raw[i] | raw[i + 1]); i += 2) key += char(raw[i]);
    return key;
  };
  // The offsets of the blocks inside the one at `at`. For the root, with the key "VS_VERSION_INFO"
  // of 15 characters, 6 + 2 * 16 = 38, padded to 40, plus a fixed value of 52 bytes, puts the
  // first child at 92.
  auto childrenOf = [&](size_t at) {
    std::vector<size_t> out;
    const size_t end = at + (raw[at] | raw[at + 1] << 8);
    size_t p = at + 6 + 2 * (keyAt(at).size() + 1);
    p = (p + 3) & ~size_t(3);
    const size_t valueLength = raw[at + 2] | raw[at + 3] << 8;
    // wValueLength counts characters in a text block and bytes in a binary one.
    const bool text = (raw[at + 4] | raw[at + 5] << 8) == 1;
    p += text ? valueLength * 2 : valueLength;
    p = (p + 3) & ~size_t(3);
    while (p + 6 <= end) {
      out.push_back(p);
      const size_t len = raw[p] | raw[p + 1] << 8;
      // A zero length would leave p in place and the loop would never end.
      if (len == 0) break;
      p = (p + len + 3) & ~size_t(3);
    }
    return out;
  };
  // Zero is the root block's own offset, so it can stand for not found.
  size_t stringFileInfo = 0;
  for (size_t c : childrenOf(0))
    if (keyAt(c) == "StringFileInfo") stringFileInfo = c;
  ASSERT_NE(stringFileInfo, 0u);
  const std::vector<size_t> tables = childrenOf(stringFileInfo);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(keyAt(tables[0]), "042204b0");
  std::vector<std::string> keys;
  for (size_t c : childrenOf(tables[0])) keys.push_back(keyAt(c));
  EXPECT_EQ(keys, (std::vector<std::string>{"CompanyName", "FileDescription", "FileVersion", "InternalName",
                                            "LegalCopyright", "OriginalFilename", "ProductName", "ProductVersion"}));
}

TEST_F(ResourcesTest, ManifestIsTheExact146Bytes) {
  EXPECT_TRUE(Bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(2), kUkrainian).empty());
  const std::vector<unsigned char> manifest = Bytes(MAKEINTRESOURCEA(24), MAKEINTRESOURCEA(2), kEnglishUS);
  const std::string expected =
      "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\r\n"
      "<assembly xmlns='urn:schemas-microsoft-com:asm.v1' manifestVersion='1.0'>\r\n"
      "</assembly>";
  // Checks the expected text itself before the comparison: 3 bytes of byte order mark, then lines
  // of 57, 75 and 11 bytes, the first two counted with their CRLF.
  ASSERT_EQ(expected.size(), 146u);
  EXPECT_EQ(std::string(manifest.begin(), manifest.end()), expected);
}

}  // namespace
