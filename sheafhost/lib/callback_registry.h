// The callbacks the module creates (ASCallbackCreate): each is a record of
// the host's whose address is the handle, valid as long as the registry.
#pragma once

#include "plugin/abi/host_abi.h"

#include <deque>
#include <string>

namespace sheafhost {

struct CallbackRec {
  void* procedure;
  ASExtension extension;
  int id;  // 1, 2, ... in order of creation
};

class CallbackRegistry {
 public:
  ASCallback Create(ASExtension extension, void* procedure) {
    records_.push_back(CallbackRec{procedure, extension, int(records_.size()) + 1});
    return reinterpret_cast<ASCallback>(&records_.back());  // a deque keeps its elements in place
  }
  size_t Count() const { return records_.size(); }
  ASCallback Last() { return records_.empty() ? nullptr : reinterpret_cast<ASCallback>(&records_.back()); }
  // "cb<id>" for a handle of this registry, "" otherwise.
  std::string Label(const void* handle) const {
    for (const CallbackRec& c : records_)
      if (handle == &c) return "cb" + std::to_string(c.id);
    return "";
  }
  static void* ProcedureOf(ASCallback cb) { return reinterpret_cast<CallbackRec*>(cb)->procedure; }

 private:
  std::deque<CallbackRec> records_;
};

}  // namespace sheafhost
