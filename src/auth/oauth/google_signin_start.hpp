// The start of a Google sign-in on the desktop: PKCE and state, the
// loopback listener and its waiter, the authorisation address for the page
// to open, and the exchange in progress kept for the completion. Nothing is
// opened and nothing is sent from here.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "solvaro/auth/oauth/event_relay.hpp"
#include "solvaro/auth/oauth/loopback_listener.hpp"
#include "solvaro/auth/pending_oauth.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"

namespace solvaro::auth {

// The one sign-in whose listener and waiter run. It changes together with
// the exchange in progress, under `mutex`; a new start stops the one before,
// so one browser return can only ever complete one sign-in.
struct RunningAttempt {
  std::mutex mutex;
  std::optional<CallbackAttempt> attempt;
};

// What the Google sign-in commands are handed besides SignInState.
struct GoogleSignIn {
  std::shared_ptr<PendingOAuthSlot> pending;
  std::shared_ptr<const EventRelay> events;  // to the page, for the waiter
  ListenerTimes times{};
  std::shared_ptr<RunningAttempt> running = std::make_shared<RunningAttempt>();
};

struct PkcePair {
  std::string code_verifier;   // 43 characters of Base64url
  std::string code_challenge;  // Base64url of SHA-256 over the verifier's text
};

// From the operating system's secure source; fails with "Failed to generate
// random bytes".
core::Result<PkcePair> generate_pkce();
std::string pkce_challenge(std::string_view code_verifier);

// "http://127.0.0.1:{port}/oauth/callback": the address the listener binds.
std::string loopback_redirect_uri(std::uint16_t port);

struct StartGoogleOAuthArgs {
  std::string company_id;
};
constexpr auto json_record(const StartGoogleOAuthArgs*) {
  return core::json::record<StartGoogleOAuthArgs>("StartGoogleOAuthArgs", SOLVARO_ARG(StartGoogleOAuthArgs, company_id));
}

struct OAuthStart {
  std::string auth_url;
  std::string redirect_uri;
  std::string state;
};
constexpr auto json_record(const OAuthStart*) {
  using core::json::field;
  return core::json::record<OAuthStart>("OAuthStart", field("auth_url", &OAuthStart::auth_url),
                                        field("redirect_uri", &OAuthStart::redirect_uri),
                                        field("state", &OAuthStart::state));
}

// Stops the sign-in started before, if any, once this one is ready. Fails
// with "Unknown company: {id}", "Firebase not configured for this company",
// "Google Sign-In not configured for this company", "Failed to start OAuth
// callback server: {cause}", the resource failures and the lock texts; a
// failed start leaves the exchange in progress, and its listener, as they were.
core::Result<OAuthStart> start_google_oauth(SignInState& state, GoogleSignIn& google, const StartGoogleOAuthArgs& args);

}  // namespace solvaro::auth
