// Dropping the resources a page never names, so that a job does not carry
// a whole shared /Resources dictionary for each of its pages.
#pragma once

#include <cstdint>
#include <memory>
#include <qpdf/QPDF.hh>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace sheafpdf {

class ResourcePruner {
 public:
  // Gives the page (and each form XObject it draws) new resource
  // dictionaries that hold only the entries its content streams name.
  // Shared dictionaries are never changed, only no longer used. Whatever
  // cannot be read (a stream that does not decode, an odd structure) keeps
  // all it had. Changes this process's objects: meant for a writer's own
  // copy of the document.
  void Prune(QPDFObjectHandle page);

 private:
  using Names = std::unordered_set<std::string>;
  // The names in a stream's decoded bytes ("/F1" and the like); nullptr
  // when it cannot be read.
  const Names* NamesIn(QPDFObjectHandle stream);
  // Adds the names of a stream or an array of streams; false when unknown.
  bool AddNamesOf(QPDFObjectHandle contents, Names& into);
  void PruneHolder(QPDFObjectHandle holder, QPDFObjectHandle contents, bool isPage);

  std::unordered_map<std::uint64_t, std::unique_ptr<Names>> byStream_;  // null: unreadable
  std::unordered_set<std::uint64_t> pruned_;
};

}  // namespace sheafpdf
