/*
 * Exchanges a custom token for an ID token and passes it to the token sign-in, which produces the
 * session. The company is looked up first, because its Firebase settings supply the key for the
 * exchange. Each step returns early on failure, so the token sign-in is reached only with an ID
 * token in hand.
 */
#include "solvaro/auth/code_signin.hpp"

#include "core/base/log.hpp"
#include "core/json/reader.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/auth/identity_toolkit.hpp"
#include "solvaro/auth/token_signin.hpp"

namespace solvaro::auth {

core::Result<AuthSession> complete_code_signin(SignInState& state, const CodeSignInArgs& args) {
  auto found = TRY(find_company(state, args.company_id));
  if (!found) {
    return core::fail(
        "We don't recognise that company yet. Check the spelling, or ask us about setting up an account.");
  }
  const auto* config = std::get_if<FirebaseConfig>(&found->backend_config);
  if (config == nullptr) return core::fail("This company does not use code sign-in.");

  auto reply = post_accounts(state.http, "signInWithCustomToken", config->api_key, CustomTokenRequest{.token = args.custom_token});
  // No reply at all is reported with its cause; a reply with a failing status is handled below,
  // where the user gets a fixed text instead.
  if (!reply) return std::unexpected(core::net::to_error(reply.error()).context("Could not verify the sign-in code"));
  if (!reply->success()) {
    say(*state.err, "[code signin] custom token rejected: " + core::log_text(core::net::capped_reply_text(reply->body)));
    return core::fail("That sign-in code is no longer valid. Request a new one and try again.");
  }
  auto parsed = core::json::parse(reply->body);
  if (!parsed) return core::fail("Could not read the sign-in response: " + parsed.error().message);
  const core::json::Value* id_token = parsed->is_object() ? parsed->find("idToken") : nullptr;
  if (id_token == nullptr || !id_token->is_string()) return core::fail("Sign-in response carried no token");
  // No second object check is needed, since a token was found in this value. A refresh token that
  // is absent or not a string does not stop the sign-in; the session simply goes on without one.
  const core::json::Value* refresh = parsed->find("refreshToken");
  std::optional<core::Secret> refresh_token;
  if (refresh != nullptr && refresh->is_string()) refresh_token = core::Secret(refresh->as_string());

  return complete_token_signin(state, core::Secret(id_token->as_string()), args.company_id, std::move(refresh_token),
                               "code signin");
}

}  // namespace solvaro::auth
