// The end of a Google sign-in on the desktop: the browser's state checked
// against the exchange in progress, the code exchanged for the identity
// service's tokens, the profile's role checked, and the session stored with
// the company's provider made active.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/auth/auth_session.hpp"
#include "solvaro/auth/oauth/google_signin_start.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

struct CompleteGoogleOAuthArgs {
  std::string code;  // a secret: never logged
  std::string received_state;
  std::string company_id;
};
constexpr auto json_record(const CompleteGoogleOAuthArgs*) {
  using R = CompleteGoogleOAuthArgs;
  return core::json::record<R>("CompleteGoogleOAuthArgs", SOLVARO_ARG(R, code), SOLVARO_ARG(R, received_state),
                               SOLVARO_ARG(R, company_id));
}

struct OAuthCompletion {
  AuthSession context;
  core::Secret google_id_token;
};
constexpr auto json_record(const OAuthCompletion*) {
  using core::json::field;
  return core::json::record<OAuthCompletion>("OAuthCompletion", field("context", &OAuthCompletion::context),
                                             field("google_id_token", &OAuthCompletion::google_id_token));
}

// The identity service's token lifetime: a signed decimal with an optional
// sign and nothing else, or 3600 seconds when it is not one.
std::int64_t token_lifetime(std::string_view expires_in);

// Takes the exchange in progress first, so a second completion of the same
// sign-in fails with "No active OAuth session" (as does one with none
// started, or started more than kPendingOAuthLifetime ago). Fails too with
// "Invalid OAuth state - possible CSRF attack" (another state or another
// company), "Unknown company: {id}", "Firebase not configured", "Google
// Sign-In not configured for this company" (these three put the exchange
// back), "OAuth token exchange failed: {cause}" (the code is spent: the
// exchange is not put back), "Failed to initialize backend: {cause}", the
// profile's refusals and the lock texts.
core::Result<OAuthCompletion> complete_google_oauth(SignInState& state, GoogleSignIn& google,
                                                    const CompleteGoogleOAuthArgs& args);

}  // namespace solvaro::auth
