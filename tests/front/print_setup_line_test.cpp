// The window's Print Setup request line and the front's answer, as both
// sides format and read them: a setting goes there and back unchanged, odd
// characters travel escaped, what may not be sent is refused, and garbage
// is no request.
#include <gtest/gtest.h>

#include "exchange/print_setup.h"

namespace {

using sheafexchange::ParsePrintSetupAnswer;
using sheafexchange::ParsePrintSetupLine;
using sheafexchange::PrintSettings;
using sheafexchange::PrintSetupLine;

TEST(PrintSetupLine, SettingsGoThereAndBackUnchanged) {
  // An empty printer name means the folder. The others hold spaces, percent signs, equals signs
  // and bytes beyond ASCII, which would break the line apart or be misread if sent bare, and 9999
  // is the highest count of copies taken.
  const PrintSettings cases[] = {
      {"", 1, {}},
      {"Office", 1, {}},
      {"Office", 2, {{"sides", "two-sided-long-edge"}}},
      {"Büro 2 = 3%", 9999, {{"media", "A4 plain"}, {"number-up", "2"}, {"job-name", "a=b%20c"}}},
      {"Café-ünter", 7, {{"print-color-mode", "monochrome"}, {"finishings", "3,4"}}},
  };
  for (const PrintSettings& s : cases) {
    SCOPED_TRACE(s.printer);
    const std::string line = PrintSetupLine(12, s);
    ASSERT_FALSE(line.empty());
    // One line of printable ASCII, its words apart by single spaces.
    for (char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << line;
    // The parser has to undo the escapes: the number and the whole settings are compared, not only
    // the printer.
    const auto request = ParsePrintSetupLine(line);
    ASSERT_TRUE(request.has_value()) << line;
    EXPECT_EQ(request->number, 12);
    EXPECT_TRUE(request->settings == s) << line;
    EXPECT_TRUE(ParsePrintSetupLine(line + "\r").has_value()) << "a line end left on it";
  }
  // The exact text is fixed here as well, since the round trip above would still pass if both
  // sides changed their format together. The copies come before the options.
  EXPECT_EQ(PrintSetupLine(3, {"Office", 2, {{"sides", "one-sided"}}}),
            "print-setup 3 printer Office 2 sides=one-sided");
  // The folder's line ends at its word, with no copies written.
  EXPECT_EQ(PrintSetupLine(1, {"", 1, {}}), "print-setup 1 folder");
  // A bare space would split the name into two words, so it travels as %20.
  EXPECT_EQ(PrintSetupLine(1, {"A B", 1, {}}), "print-setup 1 printer A%20B 1");
}

TEST(PrintSetupLine, WhatMayNotBeSentIsRefusedOnBothSides) {
  // An empty line is the refusal. Copies run from 1 to 9999, so 0 and 10000 fall just outside, and
  // an option may be named once only, even with a different value.
  const PrintSettings cases[] = {
      {"Office\nrender 3", 1, {}},  // a control character would end the line
      {"Office", 1, {{"media", "A4\r"}}},
      {"Office", 1, {{"Media", "A4"}}},  // no IPP keyword
      {"Office", 1, {{"me dia", "A4"}}},
      {"Office", 1, {{"", "A4"}}},
      {"Office", 1, {{"copies", "2"}}},  // copies have their own place
      {"Office", 1, {{"sides", "one-sided"}, {"sides", "two-sided-long-edge"}}},
      {"Office", 1, {{"sides", ""}}},
      {"Office", 0, {}},
      {"Office", 10000, {}},
      {"", 2, {}},  // the folder takes no settings
      {"", 1, {{"sides", "one-sided"}}},
  };
  for (const PrintSettings& s : cases) {
    SCOPED_TRACE(s.printer);
    EXPECT_EQ(PrintSetupLine(1, s), "");
  }
  // The settings are good, so the number alone is refused: requests count from 1.
  EXPECT_EQ(PrintSetupLine(0, {"Office", 1, {}}), "");
}

TEST(PrintSetupLine, GarbageIsNoRequest) {
  // Most of these are one step away from a good line. A number takes no sign or leading zero, and
  // 9999999999, too large for a 32-bit int, is refused instead of wrapping. An equals sign inside
  // a value has to come escaped, and doubled or trailing spaces are not skipped.
  const char* const lines[] = {
      "",
      "print-setup",
      "print-setup 1",
      "print-setup 0 folder",
      "print-setup 01 folder",
      "print-setup -1 folder",
      "print-setup x folder",
      "print-setup 1 folder extra",
      "print-setup 1 printer",
      "print-setup 1 printer Office",
      "print-setup 1 printer Office 0",
      "print-setup 1 printer Office 10000",
      "print-setup 1 printer Office 2x",
      "print-setup 1 printer Office 1 sides",
      "print-setup 1 printer Office 1 =one-sided",
      "print-setup 1 printer Office 1 copies=2",
      "print-setup 1 printer Office 1 sides=one=sided",
      "print-setup 1 printer Office 1 sides=a%0Ab",  // an escaped control character
      "print-setup 1 printer Off%4 1",               // an escape cut short
      "print-setup 1 printer Off%zz 1",
      "print-setup 1 printer Off%4a 1",  // escapes are upper case
      "print-setup 1 printer Café 1",    // bytes beyond ASCII come escaped
      "print-setup 1 printer Office  1",
      "print-setup 1 printer Office 1 ",
      "print-setup  1 folder",
      "print-setup 1 drawer Office 1",
      "print-setup 9999999999 folder",
      "render 3",
      "jobs 2 Z:\\tmp\\jobs-1.json",
  };
  for (const char* line : lines) EXPECT_FALSE(ParsePrintSetupLine(line).has_value()) << line;
}

TEST(PrintSetupAnswer, GoesThereAndBackAndHalfAnAnswerIsNone) {
  // A refusal goes the same way as an acceptance, and its text keeps its spaces and equals sign.
  for (const sheafexchange::PrintSetupAnswer& a :
       {sheafexchange::PrintSetupAnswer{true, "printer Office"},
        sheafexchange::PrintSetupAnswer{false, "printer Office does not take -o sides=two-sided-long-edge"}}) {
    const auto back = ParsePrintSetupAnswer(PrintSetupAnswerText(a));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->accepted, a.accepted);
    EXPECT_EQ(back->text, a.text);
  }
  // The line end closes the answer, so text without one counts as half written. An unknown first
  // word and a second line are refused too.
  for (const char* content : {"", "accepted printer Office", "maybe so\n", "accepted a\nb\n"})
    EXPECT_FALSE(ParsePrintSetupAnswer(content).has_value()) << content;
}

TEST(PrintersFile, GoesThereAndBack) {
  sheafexchange::PrintersFile f;
  f.printers.push_back({"Office", true, 1, 99, {{"sides", "one-sided", {"one-sided", "two-sided-long-edge"}}}});
  f.printers.push_back({"Büro", false, 1, 1, {}});
  f.folder = "sheafcast-jobs";
  f.current = {"Office", 2, {{"number-up", "2"}}};
  // Goes through dumped text and not just the JSON object, so names beyond ASCII are written out
  // and parsed again.
  const sheafexchange::PrintersFile back =
      sheafexchange::PrintersFileFromJson(nlohmann::json::parse(PrintersFileJson(f).dump()));
  ASSERT_EQ(back.printers.size(), 2u);
  EXPECT_EQ(back.printers[0].name, "Office");
  EXPECT_TRUE(back.printers[0].isDefault);
  EXPECT_EQ(back.printers[0].maxCopies, 99);
  // Option gives a pointer, so the test stops on null before the next line follows it.
  ASSERT_NE(back.printers[0].Option("sides"), nullptr);
  EXPECT_EQ(back.printers[0].Option("sides")->supported.size(), 2u);
  EXPECT_EQ(back.printers[1].name, "Büro");
  EXPECT_EQ(back.folder, "sheafcast-jobs");
  // Compares printer, copies and options together.
  EXPECT_TRUE(back.current == f.current);
}

}  // namespace
