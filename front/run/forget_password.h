// A password held in memory is kept no longer than it is needed, nor left
// behind in memory that is freed.
#pragma once

#include <cstring>
#include <string>

namespace sheafcast {

// Overwrites the password (a store the compiler keeps), then empties it.
inline void ForgetPassword(std::string& password) {
  explicit_bzero(password.data(), password.size());
  password.clear();
}

}  // namespace sheafcast
