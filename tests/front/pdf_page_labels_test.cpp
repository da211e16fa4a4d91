// The pages' labels read from /PageLabels: every style, prefixes and start
// values; trees that cannot be read give numbers and one warning.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "front/pdf/pdf_page_labels.h"
#include "pdf_fixture_dir.h"
#include "tools/pdfgen/label_fixtures.h"

namespace {

using sheafpdftest::FixtureDir;
using sheafpdftest::Warnings;
using ::testing::HasSubstr;

// The expected labels come from the generator that builds the fixture, so a change to the
// fixture's label ranges has to keep that list in step.
TEST(PageLabels, EveryStyleWithPrefixesAndStartValues) {
  FixtureDir dir;
  Warnings warnings;
  sheafpdf::PdfDocument pdf(dir.Make("page-labels"), warnings.Sink());
  EXPECT_EQ(pdf.ReadPageLabels(warnings.Sink()), sheafpdfgen::PageLabelsOfFixture());
  // The streamed message is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
}

// A document without labels gives an empty list, not "1", "2" and so on, and gives no warning.
TEST(PageLabels, NoneWithoutATree) {
  FixtureDir dir;
  Warnings warnings;
  sheafpdf::PdfDocument pdf(dir.Make("mixed-manual"), warnings.Sink());
  EXPECT_TRUE(pdf.ReadPageLabels(warnings.Sink()).empty());
  EXPECT_TRUE(warnings.lines.empty());
}

struct BadTree {
  const char* fixture;
  const char* why;  // in the one warning line
};

// One unreadable part discards the whole tree: the result is empty, with no labels kept from the
// ranges that were fine.
TEST(PageLabels, ATreeThatIsNotLabelsGivesNumbersAndOneWarning) {
  const BadTree cases[] = {
      {"page-labels-bad-style", "unknown label style /Q"},
      {"page-labels-unordered", "not in order"},
      {"page-labels-broken-kid", "kid"},
      {"page-labels-huge-start", "longer than"},
  };
  FixtureDir dir;
  for (const BadTree& c : cases) {
    SCOPED_TRACE(c.fixture);
    Warnings warnings;
    sheafpdf::PdfDocument pdf(dir.Make(c.fixture), warnings.Sink());
    EXPECT_TRUE(pdf.ReadPageLabels(warnings.Sink()).empty());
    // Must be an ASSERT, since the lines below index the first warning.
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_THAT(warnings.lines[0], HasSubstr(c.why));
    EXPECT_THAT(warnings.lines[0], HasSubstr("pages are shown by number"));
  }
}

// Letter styles repeat one letter instead of counting in base 26: 28 is one past 27 ("aa"), so
// "bb", and 53 = 2 * 26 + 1 gives "aaa". Roman numerals have no sign above M, so 5000 is five of
// them. Style '\0' has no number part, which leaves the label empty.
TEST(PageLabels, Numbers) {
  const struct {
    char style;
    long long n;
    const char* label;
  } cases[] = {
      {'D', 1, "1"},     {'D', 1234, "1234"},    {'r', 4, "iv"},           {'r', 9, "ix"},       {'r', 14, "xiv"},
      {'R', 49, "XLIX"}, {'R', 1994, "MCMXCIV"}, {'R', 3999, "MMMCMXCIX"}, {'R', 5000, "MMMMM"}, {'A', 1, "A"},
      {'A', 26, "Z"},    {'A', 27, "AA"},        {'a', 28, "bb"},          {'a', 53, "aaa"},     {'\0', 7, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sheafpdf::LabelNumber(c.style, c.n), c.label) << c.style << " " << c.n;
}

}  // namespace
