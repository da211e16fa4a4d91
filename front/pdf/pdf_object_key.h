// One number per indirect object, for hash sets and maps of objects.
#pragma once

#include <cstdint>
#include <qpdf/QPDFObjGen.hh>

namespace sheafpdf {

inline std::uint64_t ObjectKey(const QPDFObjGen& og) {
  return (std::uint64_t(std::uint32_t(og.getObj())) << 32) | std::uint32_t(og.getGen());
}

}  // namespace sheafpdf
