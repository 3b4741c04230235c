/*
 * Checks that the company exists and runs on Firebase before posting one sendOobCode request with
 * the key from that company's own configuration.
 */
#include "solvaro/auth/password_reset.hpp"

#include "core/base/log.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/auth/identity_toolkit.hpp"

namespace solvaro::auth {

core::Result<void> send_password_reset_email(SignInState& state, const PasswordResetArgs& args) {
  auto found = TRY(find_company(state, args.company_id));
  if (!found) return core::fail("Company not found");
  const auto* config = std::get_if<FirebaseConfig>(&found->backend_config);
  if (config == nullptr) return core::fail("Password reset is only supported for Firebase backends");

  auto reply = post_accounts(state.http, "sendOobCode", config->api_key, PasswordResetRequest{.email = args.email});
  // No reply at all ends here; a reply with an error status is told apart below by its body.
  if (!reply) return std::unexpected(core::net::to_error(reply.error()).context("Failed to send request"));
  if (!reply->success()) {
    // The code is searched for in the raw text, so the body need not parse as JSON.
    if (reply->body.find("EMAIL_NOT_FOUND") != std::string::npos) {
      return core::fail("No account found with this email address");
    }
    return core::fail("Failed to send reset email: " + core::net::capped_reply_text(reply->body));
  }
  say(*state.out, "✅ Password reset email sent to: " + core::log_text(core::mask_email(args.email)));
  return {};
}

}  // namespace solvaro::auth
