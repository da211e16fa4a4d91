/*
 * Carries the catalog and trailer entries that describe a document into each job's file. The
 * constructor keeps handles into the source and the decoded XMP text; Write copies them and
 * changes only the job's copies, so one JobInfo serves many jobs. A job's own title goes to the
 * information dictionary and the XMP packet together, so that the two agree.
 */
#include "pdf_job_info.h"

#include "pdf_text.h"

namespace sheafpdf {
namespace {

using H = QPDFObjectHandle;

// Works byte by byte, so UTF-8 sequences pass unchanged, and text that already looks like an
// entity is escaped again: "&lt;" becomes "&amp;lt;".
std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// Only indirect objects can be copied into another document.
H Indirect(QPDF& pdf, H value) { return value.isNull() || value.isIndirect() ? value : pdf.makeIndirectObject(value); }

}  // namespace

// Edits the packet as text, without an XML parser, in one of three ways: it replaces an empty
// title tag, replaces a full title element, or adds a new description. Where it returns false the
// packet is unchanged.
bool SetXmpTitle(std::string& xmp, const std::string& title) {
  const std::string element =
      "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" + XmlEscaped(title) + "</rdf:li></rdf:Alt></dc:title>";
  const size_t open = xmp.find("<dc:title");
  if (open != std::string::npos) {
    const size_t tagEnd = xmp.find('>', open);
    if (tagEnd == std::string::npos) return false;
    // A self-closing tag has no end tag to look for, so the tag alone is replaced.
    if (xmp[tagEnd - 1] == '/') {
      xmp.replace(open, tagEnd + 1 - open, element);
      return true;
    }
    const std::string close = "</dc:title>";
    const size_t end = xmp.find(close, tagEnd);
    if (end == std::string::npos) return false;
    // The whole element goes, with its titles in other languages, since those would still be the
    // document's.
    xmp.replace(open, end + close.size() - open, element);
    return true;
  }
  const size_t rdfEnd = xmp.find("</rdf:RDF>");
  if (rdfEnd == std::string::npos) return false;
  // The new description declares the dc prefix itself, because the packet may not declare it.
  xmp.insert(rdfEnd, "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">" + element +
                         "</rdf:Description>");
  return true;
}

JobInfo::JobInfo(QPDF& source) {
  H root = source.getRoot();
  H info = source.getTrailer().getKey("/Info");
  if (info.isDictionary()) info_ = Indirect(source, info);
  H metadata = root.getKey("/Metadata");
  if (metadata.isStream()) {
    // Kept even if decoding fails below: a job without its own title copies the stream as it is
    // and needs no text.
    metadata_ = metadata;
    try {
      std::shared_ptr<Buffer> data = metadata.getStreamData(qpdf_dl_generalized);
      xmp_.assign(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception&) {
      xmp_.clear();  // a packet that does not decode cannot follow a new title
    }
  }
  H preferences = root.getKey("/ViewerPreferences");
  if (preferences.isDictionary()) viewerPreferences_ = Indirect(source, preferences);
  H lang = root.getKey("/Lang");
  if (lang.isString()) lang_ = H::newString(lang.getStringValue());
  H layout = root.getKey("/PageLayout");
  if (layout.isName()) pageLayout_ = H::newName(layout.getName());
  H mode = root.getKey("/PageMode");
  if (mode.isName()) pageMode_ = H::newName(mode.getName());
}

// The job's outline has to be written before this call, as the caller takes hasOutline from the
// /Outlines key in the root.
void JobInfo::Write(QPDF& out, H title, bool hasOutline) {
  H root = out.getRoot();
  const bool titled = title.isString();
  H info = info_.isDictionary() ? out.copyForeignObject(info_) : H::newNull();
  if (titled) {
    if (!info.isDictionary()) info = out.makeIndirectObject(H::newDictionary());
    // The handle is stored without a foreign copy, so title must be a direct string or belong to
    // out; TitleOf makes a new string for each call.
    info.replaceKey("/Title", title);
  }
  if (info.isDictionary()) out.getTrailer().replaceKey("/Info", info);

  if (metadata_.isStream() && !titled) {
    root.replaceKey("/Metadata", out.copyForeignObject(metadata_));
  } else if (metadata_.isStream()) {
    // Viewers prefer the XMP title: a packet that cannot say the new one goes.
    std::string xmp = xmp_;
    if (!xmp.empty() && SetXmpTitle(xmp, TextStringToUtf8(title.getStringValue()))) {
      // The text is already decoded, so the stream gets a fresh dictionary: the source's /Filter
      // would not fit this data.
      H stream = H::newStream(&out, xmp);
      stream.getDict().replaceKey("/Type", H::newName("/Metadata"));
      stream.getDict().replaceKey("/Subtype", H::newName("/XML"));
      root.replaceKey("/Metadata", stream);
    }
  }

  H preferences = viewerPreferences_.isDictionary() ? out.copyForeignObject(viewerPreferences_) : H::newNull();
  if (titled) {
    if (!preferences.isDictionary()) preferences = H::newDictionary();
    preferences.replaceKey("/DisplayDocTitle", H::newBool(true));
  }
  if (preferences.isDictionary()) root.replaceKey("/ViewerPreferences", preferences);
  // Made anew for each job: nothing of one job's document is another's.
  if (lang_.isString()) root.replaceKey("/Lang", H::newString(lang_.getStringValue()));
  if (pageLayout_.isName()) root.replaceKey("/PageLayout", H::newName(pageLayout_.getName()));
  if (pageMode_.isName() && (hasOutline || !pageMode_.isNameAndEquals("/UseOutlines")))
    root.replaceKey("/PageMode", H::newName(pageMode_.getName()));
}

}  // namespace sheafpdf
