/*
 * Finishes a Google sign-in once the browser has come back with a code. The pending exchange
 * leaves its shared slot before its state or company is checked, and it can go back only while the
 * code is still unsent. The code is then traded for tokens, the company's provider and branding
 * are fetched, the role is looked up with the new token, and finish_sign_in gets all of it to
 * build the session.
 */
#include "solvaro/auth/oauth/google_signin_completion.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "solvaro/auth/finish_sign_in.hpp"
#include "solvaro/auth/oauth/google_oauth_client.hpp"
#include "solvaro/auth/token_signin.hpp"

namespace solvaro::auth {
namespace {

constexpr std::int64_t kDefaultLifetime = 3600;
// One text serves both a wrong state and a wrong company, so the message doesn't tell the two
// apart.
constexpr std::string_view kCsrf = "Invalid OAuth state - possible CSRF attack";

// The exchange in progress, taken out of its slot: however many completions
// the page sends, one code goes to the token endpoint once. One past its
// lifetime is dropped.
core::Result<std::optional<PendingOAuth>> take_pending(GoogleSignIn& google, std::int64_t now) {
  auto slot = TRY(google.pending->lock());
  // The guard is held until return, so two completions can't both see the exchange. An age equal
  // to kPendingOAuthLifetime still counts as live.
  if (*slot && now - (*slot)->started_at > kPendingOAuthLifetime) slot->reset();
  return std::exchange(*slot, std::nullopt);
}

// Puts back an exchange whose code was never sent, unless a newer start
// has taken the slot since.
core::Result<void> put_back(GoogleSignIn& google, PendingOAuth pending) {
  auto slot = TRY(google.pending->lock());
  if (!*slot) *slot = std::move(pending);
  return {};
}

// The company's Google client for the exchange. A company other than the
// one the sign-in was started for is refused (ErrorKind::refused).
core::Result<std::pair<TenantEntry, GoogleOAuthClient>> exchange_client(SignInState& state,
                                                                        const CompleteGoogleOAuthArgs& args,
                                                                        const PendingOAuth& pending) {
  auto found = TRY(find_company(state, args.company_id));
  if (!found) return core::fail(fmt::format("Unknown company: {}", args.company_id));
  TenantEntry company = *std::move(found);
  // The start stored the id of the entry it had found, so this compares two looked-up ids, not the
  // text the page sent. The refused kind tells the caller not to put the exchange back.
  if (company.id != pending.company_id) return core::fail(core::ErrorKind::refused, std::string(kCsrf));
  const auto* firebase = std::get_if<FirebaseConfig>(&company.backend_config);
  if (firebase == nullptr) return core::fail("Firebase not configured");
  GoogleOAuthClient client = TRY(GoogleOAuthClient::create(TRY(google_signin_config(company, *firebase)), state.http));
  return std::pair{std::move(company), std::move(client)};
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  // Overflow needs both numbers to have the same sign, so the sign of b alone tells which limit
  // was passed.
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

}  // namespace

std::int64_t token_lifetime(std::string_view expires_in) {
  std::string_view digits = expires_in;
  if (digits.starts_with('+') || digits.starts_with('-')) digits.remove_prefix(1);
  // An empty text or a bare sign leaves no digits and gives the default, as do "12s" and "+-5".
  if (digits.empty() || !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) {
    return kDefaultLifetime;
  }
  // from_chars takes a minus but not a plus, so only a plus is cut off: "+90" gives 90 and "-90"
  // gives -90. A number too large for 64 bits sets the error and gives the default.
  const std::string_view number = expires_in.starts_with('+') ? digits : expires_in;
  std::int64_t lifetime = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), lifetime);
  if (error != std::errc() || end != number.data() + number.size()) return kDefaultLifetime;
  return lifetime;
}

core::Result<OAuthCompletion> complete_google_oauth(SignInState& state, GoogleSignIn& google,
                                                    const CompleteGoogleOAuthArgs& args) {
  say(*state.err, "[oauth] complete_google_oauth: received callback for " + core::log_text(args.company_id));
  auto pending = TRY(take_pending(google, state.clock->now().seconds));
  if (!pending) return core::fail("No active OAuth session");
  // The slot is already empty here and nothing is put back, so after a wrong state the sign-in has
  // to be started again.
  if (pending->state != args.received_state) return core::fail(std::string(kCsrf));
  auto found = exchange_client(state, args, *pending);
  if (!found) {
    // The exchange goes back with its old started_at, so its lifetime keeps running from the first
    // start.
    if (found.error().kind != core::ErrorKind::refused) TRY(put_back(google, *std::move(pending)));
    return std::unexpected(std::move(found).error());
  }
  const TenantEntry& company = found->first;
  const GoogleOAuthClient& client = found->second;

  // The code is spent from here: a failed exchange is not put back.
  auto exchanged = client.exchange_and_sign_in(args.code, pending->code_verifier, pending->redirect_uri);
  if (!exchanged) {
    say(*state.err, "[oauth] token exchange FAILED: " + core::log_text(exchanged.error().message));
    return core::fail("OAuth token exchange failed: " + exchanged.error().message);
  }
  FirebaseOAuthResponse& reply = exchanged->firebase;
  const std::string masked = core::log_text(core::mask_email(reply.email));
  say(*state.err, "[oauth] token exchange ok for " + masked);

  // There are two layers of failure: TRY passes the outer one on as it is, and the inner one gets
  // the prefix below.
  auto provider = TRY(company_provider(state, args.company_id));
  if (!provider) return core::fail("Failed to initialize backend: " + provider.error().message);
  // A failure to get branding doesn't stop the sign-in.
  auto own_branding = (*provider)->get_branding({.tenant_id = args.company_id});
  TenantBranding branding =
      own_branding ? *std::move(own_branding) : fallback_branding(company, kTokenBranding);

  // This must run before local_id and id_token are moved into the session below, since the lookup
  // needs both.
  std::string role = TRY(profile_role(
      *state.err, "oauth",
      fetch_user_role(state.http, client.config().project_id, reply.local_id, reply.id_token.reveal(), *state.err), reply.email));

  const FinishLines lines{.to = state.err,
                          .refused = "[oauth] REFUSED: role '{}' has no surface in this app"};
  // With now at 1000 and expires_in "3600", token_expires_at becomes 4600.
  const std::int64_t now = state.clock->now().seconds;
  AuthSession session =
      TRY(finish_sign_in(state,
                         {.tenant_id = company.id,
                          .tenant_slug = args.company_id,
                          .user_id = std::move(reply.local_id),
                          .user_email = reply.email,
                          .role = std::move(role),
                          .branding = std::move(branding),
                          .access_token = std::move(reply.id_token),
                          .token_expires_at = saturating_add(now, token_lifetime(reply.expires_in)),
                          .refresh_token = std::move(reply.refresh_token),
                          .provider = *std::move(provider)},
                         lines));
  say(*state.out,
      fmt::format("✅ Google Sign-In successful: {} ({})", masked, core::log_text(args.company_id)));
  return OAuthCompletion{.context = std::move(session),
                         .google_id_token = std::move(exchanged->google_id_token)};
}

}  // namespace solvaro::auth
