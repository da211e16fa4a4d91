/*
 * Makes PDFs on disk for tests, either by finding a ready fixture by name or by feeding a flat
 * list of bookmarks to a PdfBuilder. Both functions hand back the path they were given, so a call
 * can stand directly as a member's initializer or a run's argument.
 */
#include "cli_fixtures.h"

#include <algorithm>
#include <qpdf/QUtil.hh>
#include <stdexcept>

#include "destination_kinds.h"
#include "fixtures.h"
#include "pdf_builder.h"

namespace clitest {

const char kSample[] = SHEAFCAST_SAMPLE_PDF;

std::string WriteFixture(const std::string& name, const std::string& path) {
  const sheafpdfgen::Fixture* f = sheafpdfgen::FindFixture(name);
  if (f == nullptr) throw std::runtime_error("the generator has no fixture " + name);
  f->write(path);
  return path;
}

std::string WriteTree(const std::string& path, int pages, const std::vector<Mark>& marks) {
  sheafpdfgen::PdfBuilder pdf(pages);
  sheafpdfgen::NamedDestinations names;
  std::vector<int> items;
  for (const Mark& m : marks) {
    const bool ascii = std::all_of(m.title.begin(), m.title.end(), [](char c) { return (c & 0x80) == 0; });
    const std::string bytes = ascii ? m.title : QUtil::utf8_to_utf16(m.title);
    // items runs parallel to marks, so a parent has to come before its children: with two
    // bookmarks already added, a third mark naming parent 2 makes at() throw.
    items.push_back(pdf.AddBookmark(m.parent < 0 ? -1 : items.at(size_t(m.parent)), bytes));
    sheafpdfgen::ApplyDestination(pdf, items.back(), sheafpdfgen::DestKind::PageObject, m.page - 1, names);
  }
  pdf.Write(path);
  return path;
}

}  // namespace clitest
