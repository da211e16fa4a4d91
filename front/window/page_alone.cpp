#include "front/window/page_alone.h"

#include <qpdf/QPDFWriter.hh>

#include "front/pdf/pdf_document.h"
#include "front/pdf/pdf_open.h"

namespace sheafcast {
namespace {

using H = QPDFObjectHandle;

// What leads from a page or an annotation to other pages (and would bring
// them along): a picture needs none of it.
constexpr const char* kPageLinks[] = {"/Parent", "/B", "/Thumb"};
constexpr const char* kAnnotationLinks[] = {"/P", "/Parent", "/Dest", "/A", "/AA", "/Popup", "/IRT"};

// The page's annotations as direct copies without their links: each still
// draws its appearance.
H AnnotationsAlone(H annotations) {
  H alone = H::newArray();
  for (int i = 0; i < annotations.getArrayNItems(); ++i) {
    H annotation = annotations.getArrayItem(i);
    if (!annotation.isDictionary()) continue;
    H copy = annotation.shallowCopy();
    for (const char* key : kAnnotationLinks) copy.removeKey(key);
    alone.appendItem(copy);
  }
  return alone;
}

}  // namespace

PageAlone::PageAlone(const std::string& pdf, const std::string& password) {
  sheafpdf::OpenFile(pdf_, pdf, password);
  try {
    // Pages copied alone must carry what they inherit from the page tree.
    pdf_.pushInheritedAttributesToPage();
    pages_ = pdf_.getAllPages();
  } catch (const std::exception& e) {
    throw sheafpdf::PdfError(e.what());
  }
}

PageAlone::~PageAlone() = default;

void PageAlone::Write(int page, Pipeline& out) {
  if (page < 1 || size_t(page) > pages_.size() || !pages_[size_t(page - 1)].isDictionary())
    throw sheafpdf::PdfError("page " + std::to_string(page) + " cannot be read");
  QPDF alone;
  try {
    alone.setSuppressWarnings(true);
    alone.emptyPDF();
    H copy = pages_[size_t(page - 1)].shallowCopy();
    for (const char* key : kPageLinks) copy.removeKey(key);
    H annotations = copy.getKey("/Annots");
    if (annotations.isArray()) copy.replaceKey("/Annots", AnnotationsAlone(annotations));
    // addPage takes only an object of a document; the copy is one (small) more of this one.
    alone.addPage(pdf_.makeIndirectObject(copy), false);
    // Layers hidden in the document stay hidden in its picture.
    H layers = pdf_.getRoot().getKey("/OCProperties");
    if (layers.isDictionary())
      alone.getRoot().replaceKey(
          "/OCProperties", alone.copyForeignObject(layers.isIndirect() ? layers : pdf_.makeIndirectObject(layers)));
  } catch (const std::exception& e) {
    throw sheafpdf::PdfError(e.what());
  }
  QPDFWriter writer(alone);
  writer.setOutputPipeline(&out);
  writer.setPreserveEncryption(false);
  // The streams as they are (decrypted as they are copied): nothing decoded or compressed again.
  writer.setCompressStreams(false);
  writer.setDecodeLevel(qpdf_dl_none);
  writer.write();
}

}  // namespace sheafcast
