// Apple and Android Google sign-in: the page already signed in to the
// identity service and passes the ID token (and, from Apple, the refresh
// token); the token sign-in checks it and signs the user in natively too.
#pragma once

#include <optional>
#include <string>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

struct IdentityTokenArgs {
  std::string firebase_id_token;             // a secret: taken as one at once
  std::optional<std::string> refresh_token;  // absent or null: none
  std::string company_id;
};
constexpr auto json_record(const IdentityTokenArgs*) {
  return core::json::record<IdentityTokenArgs>("IdentityTokenArgs",
                                               SOLVARO_ARG(IdentityTokenArgs, firebase_id_token),
                                               SOLVARO_ARG(IdentityTokenArgs, refresh_token),
                                               SOLVARO_ARG(IdentityTokenArgs, company_id));
}

// Writes "[apple] complete_apple_signin for {company}" first.
core::Result<AuthSession> complete_apple_signin(SignInState& state, const IdentityTokenArgs& args);
core::Result<AuthSession> complete_android_google_signin(SignInState& state, const IdentityTokenArgs& args);

}  // namespace solvaro::auth
