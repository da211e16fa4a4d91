// A job's optional content: the document's layers that the job's pages use,
// with the states the document gives them on screen and in print.
#pragma once

#include <cstdint>
#include <qpdf/QPDF.hh>
#include <unordered_set>
#include <vector>

namespace sheafpdf {

class JobLayers {
 public:
  // Reads the document's /OCProperties, once, before the workers fork.
  explicit JobLayers(QPDF& source);

  // Gives `out` an /OCProperties holding the groups that `sources` (the
  // document's pages of the job, already copied into `out`) use: their
  // default configuration (on and off, the order shown, radio groups,
  // locks, the usage that turns them off for print or view) and the other
  // configurations, cut to those groups. Nothing when they use none.
  void Write(QPDF& out, const std::vector<QPDFObjectHandle>& sources);

 private:
  void WriteCut(QPDF& out, const std::vector<QPDFObjectHandle>& sources);
  QPDFObjectHandle properties_;
};

}  // namespace sheafpdf
