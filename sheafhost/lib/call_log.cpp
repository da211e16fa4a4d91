/*
 * Keeps the calls in order and searches them by operation name. With recording off only count_
 * grows, so Ops and CountOf do not see those calls.
 */
#include "sheafhost/lib/call_log.h"

#include <utility>

namespace sheafhost {

void CallLog::Record(const char* op, std::string args, std::string result, const std::string& via) {
  ++count_;
  if (!switches_.recording) return;
  calls_.push_back(Call{op, std::move(args), std::move(result), via});
}

void CallLog::Clear() {
  calls_.clear();
  count_ = 0;
}

std::vector<std::string> CallLog::Ops(const std::vector<std::string>& ops) const {
  std::vector<std::string> out;
  for (const Call& c : calls_) {
    // With no names given, every call is kept.
    bool keep = ops.empty();
    for (const std::string& o : ops) keep = keep || c.op == o;
    if (keep) out.push_back(c.Text());
  }
  return out;
}

size_t CallLog::CountOf(const std::string& op) const {
  size_t n = 0;
  for (const Call& c : calls_) n += c.op == op;
  return n;
}

}  // namespace sheafhost
