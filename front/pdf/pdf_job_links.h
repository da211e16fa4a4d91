// Links on a job's pages, made to work in the job's own file.
#pragma once

#include <cstdint>
#include <qpdf/QPDF.hh>
#include <vector>

#include "pdf_destinations.h"

namespace sheafpdf {

// The job's own explicit destination for `dest` (explicit, a name, a
// dictionary's /D), where `copies` are the job's pages, copied from the
// document's pages from `first` on; null when it leads outside the job or
// nowhere.
QPDFObjectHandle JobDestination(DestinationResolver& destinations, QPDFObjectHandle dest,
                                const std::vector<QPDFObjectHandle>& copies, std::int32_t first);

// `sources` are the document's pages first..first+n-1, `copies` the job's
// copies of them. Each link whose destination (explicit, named, through a
// GoTo action) is a page of the job now leads to that page's copy by an
// explicit destination; a link to a page outside the job, or to nowhere,
// loses its destination and is left a link that leads nowhere.
void RelinkJobAnnotations(DestinationResolver& destinations, const std::vector<QPDFObjectHandle>& sources,
                          const std::vector<QPDFObjectHandle>& copies, std::int32_t first);

}  // namespace sheafpdf
