/*
 * Exchanges a password or a refresh token for new tokens through the provider's HTTP client.
 * Password sign-in needs two exchanges in a fixed order: the ID token from the first reply is the
 * bearer for reading the user's profile from Firestore, and the role found there decides whether
 * he is let in. Each failing step returns at once, so a result is built only after both exchanges
 * have succeeded. A refresh is a single exchange and does not look at the profile again. No state
 * is kept here between calls; client, clock, configuration and output lines come from the provider
 * passed in.
 */
#include "solvaro/backend/firebase/auth_operations.hpp"

#include <charconv>
#include <optional>

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/url.hpp"
#include "core/json/reader.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/backend/firebase/auth_replies.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/firestore_fields.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"

namespace solvaro::backend::firebase {
namespace {

// For a profile read that failed in transport or with a status other than 404: whether the user is
// set up is still unknown, so trying again can help.
constexpr std::string_view kCouldNotVerify =
    "Couldn't verify your account — check your connection and try again.";
// For a profile that is missing or has no text role; the same request would be refused again until
// someone changes the profile.
constexpr std::string_view kNotSetUp =
    "This account isn't set up for Morvel Direct. Ask an administrator to add you, then sign in again.";
constexpr std::int64_t kDefaultLifetime = 3600;

// The identity service's codes a user can cause, in his words. Only an exact
// code is replaced; a code followed by more words passes as it is.
struct Refusal {
  std::string_view code;
  std::string_view sentence;
};
constexpr Refusal kRefusals[] = {
    {"INVALID_EMAIL", "Please enter a valid email address."},
    {"EMAIL_NOT_FOUND", "No account found with this email address."},
    {"INVALID_PASSWORD", "Incorrect password. Please try again."},
    {"INVALID_LOGIN_CREDENTIALS", "Incorrect email or password. Please try again."},
    {"TOO_MANY_ATTEMPTS_TRY_LATER", "Too many failed attempts. Please try again later."},
    {"USER_DISABLED",
     "This account is switched off. If you've applied to work with us, the office may still be reviewing it: "
     "contact them to check."},
};

void say(const FirebaseProvider& provider, std::string_view line) {
  provider.say(fmt::format("🔐 [Firebase Auth] {}", line));
}

// Uses the provider's clock, not the system's directly, so the clock given to the provider also
// decides the expiry times.
std::int64_t now_seconds(const FirebaseProvider& provider) {
  return provider.clock().now().seconds;
}

core::net::Request json_post(std::string url, const std::string& body) {
  core::net::Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body;
  return request;
}

}  // namespace

// Walks down to error.message one member at a time, so a gap at any level ends in the same general
// sentence. For example {"error":{"message":"EMAIL_NOT_FOUND"}} gives "No account found with this
// email address."
std::string sign_in_refusal(std::string_view error_body) {
  // A reply that is not JSON counts as an empty object.
  const auto reply = core::json::parse(error_body);
  const core::json::Value* error = reply ? reply->find("error") : nullptr;
  const core::json::Value* message = error != nullptr ? error->find("message") : nullptr;
  if (message == nullptr || !message->is_string()) return "Authentication failed";
  for (const auto& [code, sentence] : kRefusals) {
    if (message->as_string() == code) return std::string(sentence);
  }
  // A text outside the table is the server's own wording, so it passes through capped_reply_text
  // before anyone sees it.
  return core::net::capped_reply_text(message->as_string());
}

// With now = 1000, "3600" and "+3600" give 4600 and "-5" gives 995, while "" and "soon" fall back
// to 1000 + 3600 = 4600.
std::int64_t expires_at(std::int64_t now, std::string_view lifetime) {
  // from_chars reads a "-" but not a "+"; either sign must have digits after it.
  const std::string_view number = lifetime.starts_with('+') ? lifetime.substr(1) : lifetime;
  // Here both signs are gone, while `number` keeps a "-" for from_chars to read. For "+-5" both
  // views hold "-5", so the digit check refuses a text that from_chars alone would accept.
  const std::string_view digits = lifetime.starts_with('-') ? lifetime.substr(1) : number;
  // Needed because from_chars stops quietly at the first character it cannot use and only its
  // error code is tested below: "3600s" would otherwise count as 3600.
  const bool all_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  std::int64_t seconds = 0;
  std::int64_t at = 0;
  // The order matters: `seconds` is added only once it has been parsed. A number too long for 64
  // bits fails in from_chars, and a sum too large is caught by the checked addition instead of
  // overflowing.
  if (!all_digits ||
      std::from_chars(number.data(), number.data() + number.size(), seconds).ec != std::errc() ||
      __builtin_add_overflow(now, seconds, &at)) {
    return now + kDefaultLifetime;
  }
  return at;
}

BackendResult<AuthResult> authenticate(const FirebaseProvider& provider, std::string_view email,
                                       std::string_view password, std::string_view tenant_id) {
  // The key is percent-encoded so that a character such as "&" in it cannot end the query value
  // early.
  const std::string url =
      fmt::format("{}/accounts:signInWithPassword?key={}", kIdentityToolkitBase,
                  core::percent_encode(provider.config().api_key, core::EncodeSet::Unreserved));
  say(provider, fmt::format("Starting authentication for: {}", core::mask_email(email)));
  say(provider, fmt::format("URL: {}", core::net::loggable_url(url)));  // never the key
  say(provider, "Sending POST request...");

  const std::string body = core::json::to_text(
      PasswordSignInRequest{.email = std::string(email), .password = std::string(password)});
  auto reply = provider.client().send(json_post(url, body));
  if (!reply) {
    say(provider, fmt::format("Request FAILED: {}", reply.error().detail));
    return std::unexpected(BackendError(core::net::to_error(reply.error()).context("Network request failed")));
  }
  say(provider, fmt::format("Response received: status={}", reply->status_text()));
  if (!reply->success()) {
    say(provider, fmt::format("Authentication failed with status: {}", reply->status_text()));
    say(provider, fmt::format("Error response: {}", core::log_text(core::net::capped_reply_text(reply->body))));
    // The service's own text goes to the log line above; the caller gets the sentence chosen for
    // it.
    return backend_failure(sign_in_refusal(reply->body));
  }

  say(provider, "Response successful, parsing auth data...");
  auto signed_in = core::json::from_text<FirebaseAuthResponse>(reply->body);
  if (!signed_in) {
    say(provider,
        fmt::format("Failed to parse auth response: {}",
                    core::log_text(core::net::HttpError::decode(signed_in.error().message).detail)));
    return backend_failure(fmt::format("Failed to parse authentication response: {}",
                                       decoding_error(signed_in.error().message).message));
  }
  say(provider, "Auth data parsed successfully");

  // The document is named by the user id from the reply just parsed, not by the e-mail that was
  // typed.
  const std::string profile_url =
      firestore_address(documents_root(provider.firestore_host(), provider.config().project_id),
                        {"users", signed_in->local_id});
  say(provider, fmt::format("Fetching user profile from: {}", core::net::loggable_url(profile_url)));
  // The read is made with the user's own new ID token. The token is only revealed here and must
  // stay in `signed_in`, since it is moved into the result at the end.
  auto profile = send_firestore(provider.client(), {.url = profile_url, .bearer = signed_in->id_token.reveal()});
  if (!profile) {
    say(provider, fmt::format("Profile fetch failed: {}", profile.error().message));
    return backend_failure(std::string(kCouldNotVerify));
  }
  say(provider, fmt::format("Profile response status: {}", profile->status_text()));
  // This test has to come before the general one below, which would otherwise answer a missing
  // profile with the advice to try again.
  if (profile->status == 404) {
    say(provider, fmt::format("REFUSED: no profile for {}", core::mask_email(signed_in->email)));
    return backend_failure(std::string(kNotSetUp));
  }
  if (!profile->success()) {
    say(provider, fmt::format("REFUSED: profile unreadable (HTTP {})", profile->status_text()));
    return backend_failure(std::string(kCouldNotVerify));
  }
  // A successful status with a body that cannot be read as JSON still ends the sign-in here, with
  // the error of read_json_reply.
  const core::json::Value document = TRY(read_json_reply(*profile));
  const core::json::Value* fields = document.find("fields");
  // Any text is a role, even an empty one.
  const auto role = fields != nullptr ? firestore_text_field(*fields, "role") : std::nullopt;
  // A profile without "fields" or with a role that is not text is refused with the same sentence
  // as no profile at all.
  if (!role) return backend_failure(std::string(kNotSetUp));

  const std::int64_t expires = expires_at(now_seconds(provider), signed_in->expires_in);
  say(provider,
      fmt::format("Authentication completed successfully for: {}", core::mask_email(signed_in->email)));
  // The members of `signed_in` are moved only now, after the last log line has used the e-mail.
  // The role is copied because it is a view into `document`, which ends with this function. The
  // tenant id is the caller's own, handed back unchanged.
  return AuthResult{.user_id = std::move(signed_in->local_id),
                    .email = std::move(signed_in->email),
                    .tenant_id = std::string(tenant_id),
                    .role = std::string(*role),
                    .access_token = std::move(signed_in->id_token),
                    .refresh_token = std::move(signed_in->refresh_token),
                    .expires_at = expires};
}

// The refresh token in the result is the one from the reply, not the one passed in, so a caller
// that keeps tokens has to take over both.
BackendResult<AuthResult> refresh_token(const FirebaseProvider& provider, const core::Secret& refresh_token) {
  const std::string url =
      fmt::format("{}/token?key={}", kSecureTokenBase,
                  core::percent_encode(provider.config().api_key, core::EncodeSet::Unreserved));
  const std::string body = core::json::to_text(RefreshRequest{.refresh_token = refresh_token});
  auto reply = provider.client().send(json_post(url, body));
  if (!reply) return std::unexpected(BackendError(core::net::to_error(reply.error())));
  if (!reply->success()) return backend_failure("Token refresh failed");  // the body is not read
  auto renewed = core::json::from_text<FirebaseRefreshResponse>(reply->body);
  if (!renewed) return std::unexpected(BackendError(decoding_error(renewed.error().message)));
  return AuthResult{.user_id = std::move(renewed->user_id),
                    .access_token = std::move(renewed->id_token),
                    .refresh_token = std::move(renewed->refresh_token),
                    .expires_at = expires_at(now_seconds(provider), renewed->expires_in)};
}

}  // namespace solvaro::backend::firebase
