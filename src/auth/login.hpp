// The password road of the sign-in screen: six numbered steps, each with a
// "🔐 [LOGIN] …" line before and after it, so a failed sign-in can be found
// in the log. Only the tenant registry is consulted; a company that is not
// in it, or not active there, cannot sign in here.
#pragma once

#include <string>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

struct LoginArgs {
  std::string email;
  std::string password;  // a secret: never logged
  std::string company_id;
};
constexpr auto json_record(const LoginArgs*) {
  return core::json::record<LoginArgs>("LoginArgs", SOLVARO_ARG(LoginArgs, email), SOLVARO_ARG(LoginArgs, password),
                                       SOLVARO_ARG(LoginArgs, company_id));
}

// The session, stored and with the company's provider active; or the step's
// failure sentence, with nothing changed (except when the active back end
// cannot be set: the session stays stored).
core::Result<AuthSession> login(SignInState& state, const LoginArgs& args);

}  // namespace solvaro::auth
