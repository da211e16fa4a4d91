// The named-destination resolver for links: the pages copied into a job,
// as its writer copies them, and every link on them made to lead to the
// job's own page or nowhere (a name looked up in /Dests or the name tree,
// a GoTo action and its /Next chain).
#include <qpdf/QPDF.hh>
#include <unordered_set>

#include "front/pdf/pdf_destinations.h"
#include "front/pdf/pdf_document.h"
#include "front/pdf/pdf_job_links.h"
#include "front/pdf/pdf_object_key.h"
#include "front/pdf/pdf_open.h"
#include "fuzz_pdf_input.h"
#include "fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const sheaffuzz::PdfInput input(data, size);
  QPDF pdf, job;
  std::vector<QPDFObjectHandle> sources, copies;
  try {
    sheafpdf::OpenFile(pdf, input.Path());
    pdf.pushInheritedAttributesToPage();
    job.setSuppressWarnings(true);
    job.emptyPDF();
    for (QPDFObjectHandle page : pdf.getAllPages()) {
      if (sources.size() == std::size_t(sheaffuzz::kMostPages)) break;
      if (!page.isDictionary()) continue;
      job.addPage(page, false);
      sources.push_back(page);
      copies.push_back(job.getAllPages().back());
    }
  } catch (const std::exception&) {
    return 0;
  }
  sheafpdf::DestinationResolver destinations(pdf);
  sheafpdf::RelinkJobAnnotations(destinations, sources, copies, 0);
  // A link that still has an explicit destination leads to one of the job's pages.
  std::unordered_set<std::uint64_t> jobPages;
  for (QPDFObjectHandle copy : copies) jobPages.insert(sheafpdf::ObjectKey(copy.getObjGen()));
  for (QPDFObjectHandle copy : copies) {
    QPDFObjectHandle annots = copy.getKey("/Annots");
    if (!annots.isArray()) continue;
    for (QPDFObjectHandle annot : annots.aitems()) {
      if (!annot.isDictionary()) continue;
      QPDFObjectHandle dest = annot.getKey("/Dest");
      if (dest.isArray() && dest.getArrayNItems() > 0 && dest.getArrayItem(0).isIndirect())
        FUZZ_CHECK(jobPages.count(sheafpdf::ObjectKey(dest.getArrayItem(0).getObjGen())) == 1);
    }
  }
  return 0;
}
