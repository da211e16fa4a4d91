// A selection the user asked for that cannot be made, in one line naming the
// option (the front shows it as "sheafcast: <line>" and exits 2).
#pragma once

#include <stdexcept>

namespace sheafchoose {

struct ChoiceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace sheafchoose
