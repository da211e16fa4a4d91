// Where a bookmark takes the view, resolved as the viewer resolves it.
#pragma once

#include <cstdint>
#include <qpdf/QPDF.hh>
#include <string>
#include <unordered_map>

#include "exchange/document_description.h"

namespace sheafpdf {

struct ViewTarget {
  sheafexchange::ViewMove move = sheafexchange::ViewMove::None;
  std::int32_t page = -1;  // for GoToPage
};

// Resolves outline items' destinations and actions for one document. The
// page index map is built once and each named destination is resolved once.
class DestinationResolver {
 public:
  explicit DestinationResolver(QPDF& pdf);

  // The item's /Dest, else the first action of its /A chain that moves the view.
  ViewTarget OfOutlineItem(QPDFObjectHandle item);

  // The explicit destination (an array) that a destination stands for: the
  // array itself, a name or string looked up, a dictionary's /D. Null when
  // there is none.
  QPDFObjectHandle Explicit(QPDFObjectHandle dest);
  // The page (from 0) an explicit destination leads to, or -1.
  std::int32_t PageOf(QPDFObjectHandle explicitDest);

 private:
  ViewTarget OfDestination(QPDFObjectHandle dest);
  ViewTarget OfExplicit(QPDFObjectHandle value);
  ViewTarget OfActionChain(QPDFObjectHandle action);
  ViewTarget OfName(const std::string& name, bool fromNameTree);
  QPDFObjectHandle LookUpEither(const std::string& name, bool fromNameTree);
  QPDFObjectHandle LookUp(const std::string& name, bool fromNameTree);
  const std::unordered_map<std::string, QPDFObjectHandle>& NameTree();

  QPDF& pdf_;
  std::unordered_map<std::uint64_t, std::int32_t> pageIndex_;
  std::int32_t pageCount_ = 0;
  QPDFObjectHandle dests_;  // the catalog's /Dests
  bool nameTreeRead_ = false;
  std::unordered_map<std::string, QPDFObjectHandle> nameTree_;
  std::unordered_map<std::string, ViewTarget> byName_, byString_;
};

}  // namespace sheafpdf
