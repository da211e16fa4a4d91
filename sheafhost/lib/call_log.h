// The record of the calls the module made into the host, in order, each with
// its arguments, its answer and the table instance it came through.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sheafhost/lib/host_switches.h"

namespace sheafhost {

struct Call {
  std::string op;      // operation name
  std::string args;    // its arguments, formatted
  std::string result;  // its answer, formatted ("" for none)
  std::string via;     // the table instance it was called through
  std::string Text() const { return op + "(" + args + ")"; }
};

class CallLog {
 public:
  explicit CallLog(const HostSwitches& switches) : switches_(switches) {}

  // Counted always; kept unless the switches say the record only counts.
  void Record(const char* op, std::string args, std::string result, const std::string& via);

  const std::vector<Call>& Calls() const { return calls_; }
  size_t Count() const { return count_; }  // calls since the last Clear, kept or not
  void Clear();

  // The calls as "op(args)", only those whose op is in `ops` when given.
  std::vector<std::string> Ops(const std::vector<std::string>& ops = {}) const;
  size_t CountOf(const std::string& op) const;

 private:
  const HostSwitches& switches_;
  std::vector<Call> calls_;
  size_t count_ = 0;
};

}  // namespace sheafhost
