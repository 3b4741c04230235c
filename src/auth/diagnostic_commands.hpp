// Commands that check the bridge itself. The sign-in probes of development
// builds are registered but refuse to work in this one, once their
// arguments are read.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

inline constexpr std::string_view kDisabledInRelease = "disabled in release build";

// Says on standard output that the call arrived and answers "pong".
std::string ping_test();

struct FullLoginArgs {
  std::string email;
  std::string password;
  std::string company_id;
};
constexpr auto json_record(const FullLoginArgs*) {
  return core::json::record<FullLoginArgs>("FullLoginArgs", SOLVARO_ARG(FullLoginArgs, email),
                                           SOLVARO_ARG(FullLoginArgs, password),
                                           SOLVARO_ARG(FullLoginArgs, company_id));
}
struct MinimalLoginArgs {
  std::string email;
  std::string password;
};
constexpr auto json_record(const MinimalLoginArgs*) {
  return core::json::record<MinimalLoginArgs>("MinimalLoginArgs", SOLVARO_ARG(MinimalLoginArgs, email),
                                              SOLVARO_ARG(MinimalLoginArgs, password));
}

// Bodies of `test_firebase_auth` and `test_http_request`; of the login
// probes with their requests read.
inline core::Result<std::string> disabled_in_release() {
  return core::fail(std::string(kDisabledInRelease));
}
inline core::Result<std::string> test_full_login(const FullLoginArgs&) {
  return disabled_in_release();
}
inline core::Result<std::string> test_minimal_login(const MinimalLoginArgs&) {
  return disabled_in_release();
}

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro::auth
