/*
 * Turns stored credentials into bearer tokens and keeps the latest one until shortly before it
 * ends. TokenSource::token decides whether a new token is due and calls fetch_access_token, which
 * builds one of two form bodies: a signed assertion for a service account, or a refresh-token
 * exchange for a user. Both kinds then share the same request, refusal and reply checks. Times are
 * Unix seconds, and the one reading taken in token() serves for the renewal test, the assertion's
 * claims and the expiry.
 */
#include "solvaro/gcs/access_token.hpp"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <limits>
#include <vector>

#include "core/base/base64.hpp"
#include "core/base/url.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/backend/reply_text.hpp"

namespace solvaro::gcs {
namespace {

// Google's token address for a user's refresh token.
constexpr std::string_view kUserTokenUri = "https://oauth2.googleapis.com/token";
// The longest life Google grants an assertion.
constexpr std::int64_t kAssertionLifetime = 3600;
// A token this close to its end is replaced before it is used.
constexpr std::int64_t kRenewBefore = 60;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

core::Result<Key> read_rsa_key(std::string_view pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  // A BIO that could not be allocated leaves the key null as well, so it ends in the same refusal
  // as unreadable PEM. The BIO only reads the caller's text; the parsed key does not depend on it
  // afterwards.
  Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr, &EVP_PKEY_free);
  if (!key) return core::fail(core::ErrorKind::invalid_input, "the credentials file's `private_key` is not a PEM private key");
  // A PEM private key may also be of another kind, such as elliptic curve, which would not give
  // the RS256 signature the assertion's header announces.
  if (EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) {
    return core::fail(core::ErrorKind::invalid_input, "the credentials file's `private_key` is not an RSA key");
  }
  return key;
}

core::Result<std::string> sign_rs256(EVP_PKEY* key, std::string_view input) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::size_t size = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(input.data());
  // Signing takes two calls: with a null buffer the first only reports the largest possible size,
  // and the second writes the signature.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) != 1 ||
      EVP_DigestSign(ctx.get(), nullptr, &size, data, input.size()) != 1) {
    return core::fail(core::ErrorKind::internal, "the assertion could not be signed");
  }
  std::vector<std::uint8_t> signature(size);
  if (EVP_DigestSign(ctx.get(), signature.data(), &size, data, input.size()) != 1) {
    return core::fail(core::ErrorKind::internal, "the assertion could not be signed");
  }
  // The second call sets the size to the bytes really written, which may be fewer than first
  // reported; leftover zeros would spoil the signature.
  signature.resize(size);
  return core::base64_encode(signature, core::kBase64UrlNoPad);
}

// Escapes the characters that have a meaning in a form body: "a+b&c" becomes "a%2Bb%26c", where a
// bare plus would be read as a space and the ampersand would start a new field.
std::string form_value(std::string_view text) {
  return core::percent_encode(text, core::EncodeSet::Unreserved);
}

// The refusal of a token request: OAuth's description, else the body's text.
std::string refusal_text(const core::net::Response& response) {
  if (auto body = core::json::parse(response.body); body && body->is_object()) {
    if (const auto* description = body->find("error_description"); description && description->is_string()) {
      return response.status_text() + ": " + core::net::capped_reply_text(description->as_string());
    }
  }
  return response.status_text() + ": " + backend::error_text_from_body(response.body, "no details");
}

}  // namespace

core::Result<std::string> service_account_assertion(const ServiceAccountKey& key, std::int64_t now_seconds) {
  Key rsa = TRY(read_rsa_key(key.private_key_pem));
  core::json::Writer claims;
  claims.begin_object();
  claims.key("iss");
  claims.string(key.client_email);
  claims.key("scope");
  claims.string(kStorageScope);
  claims.key("aud");
  // The audience is the same address the assertion is posted to.
  claims.string(key.token_uri);
  claims.key("iat");
  claims.integer(now_seconds);
  claims.key("exp");
  // Issued at 1000, the assertion ends at 4600.
  claims.integer(now_seconds + kAssertionLifetime);
  claims.end_object();
  // The signature covers these exact bytes, so the same string must be signed and sent; encoding
  // the claims again in between could break it.
  std::string input = core::base64_encode(R"({"alg":"RS256","typ":"JWT"})", core::kBase64UrlNoPad) + "." +
                      core::base64_encode(claims.text(), core::kBase64UrlNoPad);
  const std::string signature = TRY(sign_rs256(rsa.get(), input));
  return input + "." + signature;
}

core::Result<AccessToken> fetch_access_token(const core::net::Client& http, const Credentials& credentials,
                                             std::int64_t now_seconds) {
  std::string url;
  std::string form;
  if (const auto* key = std::get_if<ServiceAccountKey>(&credentials)) {
    url = key->token_uri;
    // The assertion needs no escaping: unpadded base64url text and dots are all unreserved
    // characters.
    form = "grant_type=" + form_value("urn:ietf:params:oauth:grant-type:jwt-bearer") +
           "&assertion=" + TRY(service_account_assertion(*key, now_seconds));
  } else {
    // Throws for any other alternative, so a new kind of credentials needs a branch of its own
    // above.
    const auto& user = std::get<AuthorizedUser>(credentials);
    url = kUserTokenUri;
    form = "grant_type=refresh_token&client_id=" + form_value(user.client_id) +
           "&client_secret=" + form_value(user.client_secret) + "&refresh_token=" + form_value(user.refresh_token);
  }
  core::net::Request request{.method = "POST",
                             .url = url,
                             .headers = {{"Content-Type", "application/x-www-form-urlencoded"}},
                             .body = form};
  auto response = http.send(request);
  if (!response) return std::unexpected(core::net::to_error(response.error()));
  // Each unsuccessful status becomes an unauthenticated error, a server failure included; only
  // transport errors keep their own kind.
  if (!response->success()) return core::fail(core::ErrorKind::unauthenticated, refusal_text(*response));
  auto body = core::json::parse(response->body);
  // Both pointers refer into the parsed body, which must outlive their use.
  const core::json::Value* token = body && body->is_object() ? body->find("access_token") : nullptr;
  const core::json::Value* lifetime = body && body->is_object() ? body->find("expires_in") : nullptr;
  // The lifetime must be an unsigned integer, so -1, 3599.5 and "3599" are refused. The 32-bit
  // limit keeps the sum below from overflowing.
  if (token == nullptr || !token->is_string() || token->as_string().empty() || lifetime == nullptr ||
      lifetime->kind() != core::json::Kind::u64 || lifetime->as_u64() > std::numeric_limits<std::uint32_t>::max()) {
    return core::fail(core::ErrorKind::unauthenticated, "the token service's reply holds no access token");
  }
  // Counted from before the request was sent, so the recorded end errs on the early side.
  return AccessToken{std::string(token->as_string()), now_seconds + static_cast<std::int64_t>(lifetime->as_u64())};
}

// The lock is held during the request, so threads that arrive meanwhile wait and then share the
// new token instead of each fetching one.
core::Result<std::string> TokenSource::token() {
  std::lock_guard lock(mutex_);
  const std::int64_t now = clock_->now().seconds;
  // With an end at 4600, a call at 4539 reuses the token and one at 4540 replaces it. A token
  // granted for 60 seconds or less is fetched anew on each call.
  if (current_.value.empty() || now + kRenewBefore >= current_.expires_at) {
    // A failed fetch returns before the assignment, so the next call tries again.
    current_ = TRY(fetch_access_token(http_, credentials_, now));
  }
  return current_.value;
}

}  // namespace solvaro::gcs
