// Big trees (page labels, named destinations) are read token by token from
// the file's bytes, not as the library's objects: on every fixture of the
// generator, and on a manual as TeX writes it, they read exactly as the
// library's objects read.
#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>

#include "front/pdf/pdf_named_destinations.h"
#include "front/pdf/pdf_object_key.h"
#include "front/pdf/pdf_open.h"
#include "front/pdf/pdf_page_labels.h"
#include "pdf_fixture_dir.h"
#include "tools/pdfgen/fixtures.h"

namespace {

using sheafpdftest::FixtureDir;

// One opening of a file with what both readers need: the byte source, the page count, and an index
// from each page's object key to its position, counted from 0.
struct Opened {
  QPDF pdf;
  std::shared_ptr<InputSource> file;
  sheafpdf::PageIndex pages;
  std::int32_t count = 0;
  explicit Opened(const std::string& path) {
    file = sheafpdf::OpenFile(pdf, path);
    const std::vector<QPDFObjectHandle>& all = pdf.getAllPages();
    count = std::int32_t(all.size());
    for (size_t i = 0; i < all.size(); ++i) pages.emplace(sheafpdf::ObjectKey(all[i].getObjGen()), std::int32_t(i));
  }
};

// Turns a destination into text so that two absent ones compare equal and a mismatch prints
// readably.
std::string Describe(const std::optional<sheafpdf::ExplicitDestination>& d) {
  return d ? "page " + std::to_string(d->page) + " [" + d->view + "]" : "none";
}

// Reads one file twice and compares labels, warnings and named destinations. Passing the byte
// source, or leaving it out, is the only difference between the two sets of calls. Each side has
// its own QPDF, so objects loaded for one reader cannot affect the other.
void ExpectTheSame(const std::string& path) {
  std::unique_ptr<Opened> bytes, objects;
  try {
    bytes = std::make_unique<Opened>(path);
    objects = std::make_unique<Opened>(path);
  } catch (const sheafpdf::PdfError&) {
    // Returns without a failure, so a caller that needs the file to open must check that itself.
    // Exceptions of other types still fail the test.
    return;  // a file the front refuses
  }
  std::vector<std::string> fromBytes, asObjects;
  const sheafpdf::WarningSink toBytes = [&](const std::string& w) { fromBytes.push_back(w); };
  const sheafpdf::WarningSink toObjects = [&](const std::string& w) { asObjects.push_back(w); };
  const sheafpdf::PageLabelTable read = sheafpdf::ReadPageLabelTable(bytes->pdf, bytes->count, toBytes, bytes->file);
  const sheafpdf::PageLabelTable expected = sheafpdf::ReadPageLabelTable(objects->pdf, objects->count, toObjects);
  EXPECT_EQ(read.present, expected.present);
  EXPECT_EQ(sheafpdf::LabelsOfPages(read, bytes->count), sheafpdf::LabelsOfPages(expected, objects->count));
  // Texts and order must both match, not just the number of warnings.
  EXPECT_EQ(fromBytes, asObjects);
  // Ranges that start past the last page must not be kept.
  for (const sheafpdf::LabelRange& r : read.ranges) EXPECT_LT(r.firstPage, bytes->count);

  const sheafpdf::NamedDestinations named(bytes->pdf, bytes->pages, bytes->count, bytes->file);
  const sheafpdf::NamedDestinations library(objects->pdf, objects->pages, objects->count, nullptr);
  for (bool tree : {true, false}) {
    const std::vector<std::string> names = named.Names(tree);
    // A failed ASSERT leaves only this helper, so the loop over fixtures goes on to the next file.
    ASSERT_EQ(names, library.Names(tree));
    for (const std::string& name : names) {
      EXPECT_EQ(named.Has(name, tree), library.Has(name, tree)) << name;
      EXPECT_EQ(Describe(named.Find(name, tree)), Describe(library.Find(name, tree))) << name;
    }
  }
}

TEST(ReadFromBytes, EveryFixtureReadsAsTheLibraryReadsIt) {
  FixtureDir dir;
  for (const sheafpdfgen::Fixture& f : sheafpdfgen::AllFixtures()) {
    SCOPED_TRACE(f.name);
    ExpectTheSame(dir.Make(f.name));
  }
}

TEST(ReadFromBytes, AManualsNamedDestinationsAndLabelsReadAsTheLibraryReadsThem) {
  FixtureDir dir;
  const std::string path = dir.File("manual.pdf");
  sheafpdfgen::WriteManual(path, 300, 120, true);
  ExpectTheSame(path);
  // Opened again outside the helper, where a refusal would throw and fail the test. The minimum
  // below also rules out two readers that agree only because both found nothing.
  Opened manual(path);
  const sheafpdf::NamedDestinations named(manual.pdf, manual.pages, manual.count, manual.file);
  EXPECT_GE(named.Names(true).size(), 300u);  // one per page and one per bookmark
}

// The 16 labels fall into six ranges: five of three pages and a last one holding only "L5-7". The
// count of ranges shows that entries beyond the document's pages are left out of the table itself,
// not just out of the labels.
TEST(ReadFromBytes, ALabelTreeOfThreeLevelsGivesTheLabelsOfTheDocumentsPagesOnly) {
  FixtureDir dir;
  for (const char* fixture : {"page-labels-deep", "page-labels-deep-streams"}) {
    SCOPED_TRACE(fixture);
    Opened deep(dir.Make(fixture));
    const sheafpdf::PageLabelTable table = sheafpdf::ReadPageLabelTable(deep.pdf, deep.count, nullptr, deep.file);
    EXPECT_EQ(sheafpdf::LabelsOfPages(table, deep.count),
              (std::vector<std::string>{"1", "2", "3", "L1-i", "L1-ii", "L1-iii", "IV", "V", "VI", "a", "b", "c", "A",
                                        "B", "C", "L5-7"}));
    EXPECT_EQ(table.ranges.size(), 6u);  // of the tree's 67 entries, those of its 16 pages
  }
}

}  // namespace
