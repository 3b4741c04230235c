/*
 * Prepares a Google sign-in: it checks the company, makes the random secrets, starts the listener
 * and waiter threads, and builds the address for the page. The port must be known before the
 * redirect address, and that before the authorization address. Shared state changes only in the
 * last step, where the pending exchange and the running attempt are replaced together.
 */
#include "solvaro/auth/oauth/google_signin_start.hpp"

#include <sodium.h>

#include <array>
#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "core/base/base64.hpp"
#include "core/base/hmac.hpp"
#include "solvaro/auth/oauth/google_oauth_client.hpp"

namespace solvaro::auth {
namespace {

// N counts random bytes, not characters: 32 give 43 characters of unpadded Base64url and 16 give
// 22. sodium_init returns 1 when already initialised, so only a negative result is a failure.
template <std::size_t N>
core::Result<std::string> random_text(std::string_view failure) {
  if (sodium_init() < 0) return core::fail(std::string(failure));
  std::array<std::uint8_t, N> bytes{};
  randombytes_buf(bytes.data(), bytes.size());
  std::string text = core::base64_encode(bytes, core::kBase64UrlNoPad);
  sodium_memzero(bytes.data(), bytes.size());
  return text;
}

}  // namespace

// The hash covers the verifier's characters, not the bytes they encode, as PKCE's S256 method
// demands.
std::string pkce_challenge(std::string_view code_verifier) {
  return core::base64_encode(core::sha256(code_verifier), core::kBase64UrlNoPad);
}

core::Result<PkcePair> generate_pkce() {
  std::string verifier = TRY(random_text<32>("Failed to generate random bytes"));
  std::string challenge = pkce_challenge(verifier);
  return PkcePair{std::move(verifier), std::move(challenge)};
}

std::string loopback_redirect_uri(std::uint16_t port) {
  return fmt::format("http://127.0.0.1:{}{}", port, kCallbackPath);
}

core::Result<OAuthStart> start_google_oauth(SignInState& state, GoogleSignIn& google,
                                            const StartGoogleOAuthArgs& args) {
  // The company and its settings are checked first, so a start that fails on them opens no port
  // and starts no thread.
  auto company = TRY(find_company(state, args.company_id));
  if (!company) return core::fail(fmt::format("Unknown company: {}", args.company_id));
  const auto* firebase = std::get_if<FirebaseConfig>(&company->backend_config);
  if (firebase == nullptr) return core::fail("Firebase not configured for this company");
  GoogleSignInConfig config = TRY(google_signin_config(*company, *firebase));

  PkcePair pkce = TRY(generate_pkce());
  std::string expected_state = TRY(random_text<16>("Failed to generate random state"));
  auto listener = start_callback_listener(google.times, expected_state);
  if (!listener) return core::fail("Failed to start OAuth callback server: " + listener.error().message);
  std::string redirect_uri = loopback_redirect_uri(listener->port);
  std::jthread waiter = TRY(start_callback_waiter(listener->hand_over, google.times.deadline, google.events));
  // From here `attempt` owns both threads. If a later step fails, its destructor stops and joins
  // them, and the earlier sign-in runs on.
  CallbackAttempt attempt{.listener = std::move(listener->thread), .waiter = std::move(waiter)};
  const GoogleOAuthClient client = TRY(GoogleOAuthClient::create(std::move(config), state.http));
  std::string auth_url = client.authorization_url(redirect_uri, pkce.code_challenge, expected_state);

  std::optional<CallbackAttempt> replaced;  // stopped as it goes, outside the locks
  {
    // Lock order is the running mutex, then the pending slot. Both are held across the two writes,
    // so the stored state belongs to the listener that is kept. A failed slot lock returns before
    // either has changed.
    const std::lock_guard running(google.running->mutex);
    auto slot = TRY(google.pending->lock());
    *slot = PendingOAuth{.code_verifier = std::move(pkce.code_verifier),
                         .code_challenge = std::move(pkce.code_challenge),
                         .state = expected_state,
                         .redirect_uri = redirect_uri,
                         .company_id = company->id,
                         .started_at = state.clock->now().seconds};
    replaced = std::exchange(google.running->attempt, std::move(attempt));
  }
  return OAuthStart{.auth_url = std::move(auth_url), .redirect_uri = std::move(redirect_uri),
                    .state = std::move(expected_state)};
}

}  // namespace solvaro::auth
