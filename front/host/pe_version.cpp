#include "front/host/pe_version.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace sheafcast {
namespace {

std::uint32_t Word32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

}  // namespace

std::string PeFileVersion(const std::string& path) {
  // The programs are a few MB at most; a larger file is not one of them.
  constexpr std::streamoff kLargest = 64 << 20;
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kLargest) return "";
  in.seekg(0);
  std::vector<char> bytes(static_cast<size_t>(size));
  if (!in.read(bytes.data(), size)) return "";
  // VS_FIXEDFILEINFO begins with its signature, 4-byte aligned in the
  // resource: then the structure's version and the file version's two words.
  constexpr std::uint32_t kSignature = 0xFEEF04BD;
  for (size_t at = 0; at + 16 <= bytes.size(); at += 4) {
    if (Word32(&bytes[at]) != kSignature || Word32(&bytes[at + 4]) != 0x00010000) continue;
    const std::uint32_t high = Word32(&bytes[at + 8]), low = Word32(&bytes[at + 12]);
    return std::to_string(high >> 16) + "." + std::to_string(high & 0xFFFF) + "." + std::to_string(low >> 16) + "." +
           std::to_string(low & 0xFFFF);
  }
  return "";
}

}  // namespace sheafcast
