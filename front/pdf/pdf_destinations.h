// Where a bookmark or a link takes the view, resolved as the viewer resolves it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <qpdf/InputSource.hh>
#include <qpdf/QPDF.hh>
#include <string>

#include "exchange/document_description.h"
#include "pdf_named_destinations.h"

namespace sheafpdf {

struct ViewTarget {
  sheafexchange::ViewMove move = sheafexchange::ViewMove::None;
  std::int32_t page = -1;  // for GoToPage
};

// Resolves outline items' and links' destinations and actions for one
// document. The page index and the table of named destinations are built
// once (the table when a name is first looked up, or by ReadNames); after
// that it only reads, so that writers forked after ReadNames share it.
class DestinationResolver {
 public:
  // `file` (what the library reads `pdf` from) lets the named destinations
  // be read from the file's bytes, not as objects (NamedDestinations).
  explicit DestinationResolver(QPDF& pdf, std::shared_ptr<InputSource> file = nullptr);

  // Builds the table of named destinations now, before writers are forked.
  void ReadNames();

  // The item's /Dest, else the first action of its /A chain that moves the view.
  ViewTarget OfOutlineItem(QPDFObjectHandle item);

  // The explicit destination a destination stands for: an array, a name or
  // string looked up, a dictionary's /D. None when there is none.
  std::optional<ExplicitDestination> Explicit(QPDFObjectHandle dest);

 private:
  ViewTarget OfDestination(QPDFObjectHandle dest);
  ViewTarget OfActionChain(QPDFObjectHandle action);
  std::optional<ExplicitDestination> OfName(const std::string& name, bool fromNameTree);
  const NamedDestinations& Names();

  QPDF& pdf_;
  std::shared_ptr<InputSource> file_;
  PageIndex pageIndex_;
  std::int32_t pageCount_ = 0;
  std::unique_ptr<NamedDestinations> names_;
};

}  // namespace sheafpdf
