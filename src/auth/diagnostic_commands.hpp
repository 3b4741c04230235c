// Commands that check the bridge itself. The sign-in probes of development
// builds are registered but refuse to work in this one.
#pragma once

#include <iostream>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::auth {

inline constexpr std::string_view kDisabledInRelease = "disabled in release build";

// Says on `log` that the call arrived and answers "pong".
std::string ping_test(std::ostream& log = std::cout);

// Bodies of `test_full_login`, `test_minimal_login`, `test_firebase_auth`
// and `test_http_request`, once their arguments are read.
inline core::Result<std::string> disabled_in_release() {
  return core::fail(std::string(kDisabledInRelease));
}

}  // namespace solvaro::auth
