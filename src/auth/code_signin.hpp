// Sign-in with a code e-mailed to the user: the page's cloud function turned
// the code into a custom token of the identity service, which is exchanged
// here for an ID token and handed to the token sign-in.
#pragma once

#include <string>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

struct CodeSignInArgs {
  std::string custom_token;  // a secret: never logged
  std::string company_id;
};
constexpr auto json_record(const CodeSignInArgs*) {
  return core::json::record<CodeSignInArgs>("CodeSignInArgs", SOLVARO_ARG(CodeSignInArgs, custom_token),
                                            SOLVARO_ARG(CodeSignInArgs, company_id));
}

// Refuses an unknown company and one on Cloudflare before any request; a
// rejected code, whatever the status, reads "That sign-in code is no longer
// valid. Request a new one and try again." (the reply body goes to the
// error stream only).
core::Result<AuthSession> complete_code_signin(SignInState& state, const CodeSignInArgs& args);

}  // namespace solvaro::auth
