// The benchmark's libqpdf peer, one process for the whole work:
//   sheafcast_peer_qpdf --list SOURCE.pdf
//     opens the file and walks its outline with the library's helper;
//   sheafcast_peer_qpdf SOURCE.pdf OUTDIR FIRST-LAST...
//     opens the file once and writes OUTDIR/job<n>.pdf for each range (pages
//     numbered from 1), streams copied as they are. When pages share one
//     /Resources dictionary, each page first keeps only what it names.
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace {

// The item's page; a named destination's value may be << /D [page ...] >>,
// as TeX writes it, which the helper's getDestPage does not unwrap.
QPDFObjectHandle DestinationPage(QPDFOutlineDocumentHelper& outlines, QPDFOutlineObjectHelper& item) {
  QPDFObjectHandle dest = item.getDest();
  if (dest.isName() || dest.isString()) dest = outlines.resolveNamedDest(dest);
  if (dest.isDictionary()) dest = dest.getKey("/D");
  return dest.isArray() && dest.getArrayNItems() > 0 ? dest.getArrayItem(0) : QPDFObjectHandle::newNull();
}

int WalkOutline(const char* path) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processFile(path);
  QPDFOutlineDocumentHelper outlines(pdf);
  std::vector<QPDFOutlineObjectHelper> stack = outlines.getTopLevelOutlines();
  size_t items = 0, withPage = 0;
  while (!stack.empty()) {
    QPDFOutlineObjectHelper item = stack.back();
    stack.pop_back();
    ++items;
    item.getTitle();
    withPage += DestinationPage(outlines, item).isNull() ? 0 : 1;
    for (QPDFOutlineObjectHelper& kid : item.getKids()) stack.push_back(kid);
  }
  std::printf("%zu bookmarks, %zu with a page\n", items, withPage);
  return 0;
}

bool SharesResources(std::vector<QPDFPageObjectHelper>& pages) {
  std::set<QPDFObjGen> seen;
  for (QPDFPageObjectHelper& page : pages) {
    QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
    if (resources.isIndirect() && !seen.insert(resources.getObjGen()).second) return true;
  }
  return false;
}

bool ParseRange(const std::string& text, int pages, int& first, int& last) {
  if (std::sscanf(text.c_str(), "%d-%d", &first, &last) != 2) return false;
  return first >= 1 && first <= last && last <= pages;
}

int Split(const char* source, const std::string& outdir, const std::vector<std::string>& ranges) {
  QPDF pdf;
  pdf.setSuppressWarnings(true);
  pdf.processFile(source);
  QPDFPageDocumentHelper document(pdf);
  std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
  if (SharesResources(pages)) {
    document.pushInheritedAttributesToPage();
    document.removeUnreferencedResources();
  }
  for (size_t j = 0; j < ranges.size(); ++j) {
    int first = 0, last = 0;
    if (!ParseRange(ranges[j], int(pages.size()), first, last)) {
      std::fprintf(stderr, "sheafcast_peer_qpdf: bad range %s\n", ranges[j].c_str());
      return 2;
    }
    QPDF job;
    job.emptyPDF();
    QPDFPageDocumentHelper jobPages(job);
    for (int p = first; p <= last; ++p) jobPages.addPage(pages[size_t(p - 1)], false);
    const std::string path = outdir + "/job" + std::to_string(j + 1) + ".pdf";
    QPDFWriter writer(job, path.c_str());
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.write();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "--list") return WalkOutline(argv[2]);
    if (argc >= 3) return Split(argv[1], argv[2], std::vector<std::string>(argv + 3, argv + argc));
    std::fprintf(stderr, "usage: sheafcast_peer_qpdf --list SOURCE.pdf | SOURCE.pdf OUTDIR FIRST-LAST...\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "sheafcast_peer_qpdf: %s\n", e.what());
    return 1;
  }
}
