// A PDF written object by object from text, for files the library would
// not write: trees nested far too deep, objects it cannot parse, offsets
// past a hole in a sparse file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sheafpdfgen {

class RawPdf {
 public:
  // Adds an object (its text between "N 0 obj" and "endobj"); returns N.
  int Add(const std::string& body);
  // Sets an object added before (to close references made later).
  void Set(int number, const std::string& body);
  int Next() const { return int(bodies_.size()) + 1; }
  static std::string Ref(int number) { return std::to_string(number) + " 0 R"; }

  // Writes the file with /Root `root`; `hole` zero bytes (a sparse hole)
  // come between the objects and the cross-reference table.
  void Write(const std::string& path, int root, std::uint64_t hole = 0) const;

 private:
  std::vector<std::string> bodies_;
};

// A stream object's text for `data`: with the filters named (their
// encodings already applied to `data`).
std::string StreamObject(const std::string& data, const std::string& extraKeys = "");

}  // namespace sheafpdfgen
