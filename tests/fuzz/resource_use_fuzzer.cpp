// The resource-use scanner: each page's content streams (and the forms
// they draw) scanned for the resource names they use, and the page given
// resources of its own that hold only those, as a job's writer does.
#include <qpdf/QPDF.hh>
#include <unordered_map>

#include "front/pdf/pdf_document.h"
#include "front/pdf/pdf_object_key.h"
#include "front/pdf/pdf_open.h"
#include "front/pdf/pdf_resource_use.h"
#include "fuzz_pdf_input.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sheaffuzz::PdfInput input(data, size);
  QPDF pdf;
  std::vector<QPDFObjectHandle> pages;
  std::unordered_map<std::uint64_t, int> users;
  try {
    sheafpdf::OpenFile(pdf, input.Path());
    // As the writer prepares the document: its library calls may refuse it.
    pdf.pushInheritedAttributesToPage();
    pages = pdf.getAllPages();
    for (QPDFObjectHandle page : pages) {
      QPDFObjectHandle resources = page.isDictionary() ? page.getKey("/Resources") : QPDFObjectHandle::newNull();
      if (resources.isIndirect()) ++users[sheafpdf::ObjectKey(resources.getObjGen())];
    }
  } catch (const std::exception&) {
    return 0;
  }
  // The scanner itself keeps what it cannot read: it must never throw.
  sheafpdf::ResourcePruner pruner;
  for (std::size_t i = 0; i < pages.size() && i < std::size_t(sheaffuzz::kMostPages); ++i) {
    QPDFObjectHandle page = pages[i];
    if (!page.isDictionary()) continue;
    QPDFObjectHandle resources = page.getKey("/Resources");
    pruner.Prune(page, resources.isIndirect() && users[sheafpdf::ObjectKey(resources.getObjGen())] > 1);
  }
  return 0;
}
