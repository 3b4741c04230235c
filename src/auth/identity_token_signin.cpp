/*
 * Hands identity tokens that the page already holds to the shared token sign-in. Both public
 * functions go through one helper, which wraps the token strings as secrets and adds a label
 * naming the road taken; any failure of the token sign-in comes back unchanged.
 */
#include "solvaro/auth/identity_token_signin.hpp"

#include "core/base/log.hpp"
#include "solvaro/auth/token_signin.hpp"

namespace solvaro::auth {
namespace {

core::Result<AuthSession> token_signin(SignInState& state, const IdentityTokenArgs& args, std::string_view label) {
  // Stays empty when the page sent no refresh token, so absence is passed on as absence, not as an
  // empty secret.
  std::optional<core::Secret> refresh;
  if (args.refresh_token) refresh = core::Secret(*args.refresh_token);
  return complete_token_signin(state, core::Secret(args.firebase_id_token), args.company_id, std::move(refresh), label);
}

}  // namespace

core::Result<AuthSession> complete_apple_signin(SignInState& state, const IdentityTokenArgs& args) {
  say(*state.err, "[apple] complete_apple_signin for " + core::log_text(args.company_id));
  return token_signin(state, args, "apple");
}

core::Result<AuthSession> complete_android_google_signin(SignInState& state, const IdentityTokenArgs& args) {
  return token_signin(state, args, "android-google");
}

}  // namespace solvaro::auth
