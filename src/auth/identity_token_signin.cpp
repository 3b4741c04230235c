#include "solvaro/auth/identity_token_signin.hpp"

#include "core/base/log.hpp"
#include "solvaro/auth/token_signin.hpp"

namespace solvaro::auth {

core::Result<AuthSession> complete_apple_signin(SignInState& state, const IdentityTokenArgs& args) {
  say(*state.err, "[apple] complete_apple_signin for " + core::log_text(args.company_id));
  return complete_token_signin(state, args.firebase_id_token, args.company_id, args.refresh_token, "apple");
}

core::Result<AuthSession> complete_android_google_signin(SignInState& state, const IdentityTokenArgs& args) {
  return complete_token_signin(state, args.firebase_id_token, args.company_id, args.refresh_token,
                               "android-google");
}

}  // namespace solvaro::auth
