/*
 * Carries out the network side of a company's Google sign-in. The configuration is picked from the
 * company's records, and a client is created from it that builds the address for the browser. The
 * code that comes back is exchanged at Google for an ID token, which the identity service then
 * exchanges for its own sign-in. Both replies go through one reader, so they fail in the same
 * three ways. The redirect address and the PKCE pair must agree between the address and the code
 * exchange.
 */
#include "solvaro/auth/oauth/google_oauth_client.hpp"

#include <chrono>
#include <utility>
#include <vector>

#include "core/base/url.hpp"
#include "core/json/reader.hpp"
#include "core/net/reply_text.hpp"
#include "solvaro/auth/identity_toolkit.hpp"

namespace solvaro::auth {
namespace {

std::string encoded(std::string_view text) { return core::percent_encode(text, core::EncodeSet::Unreserved); }

// Name and value pairs joined as a query or a form body, values encoded.
std::string joined(const std::vector<std::pair<std::string_view, std::string>>& pairs) {
  // Nothing is encoded here: callers pass values through encoded() or give literals that need no
  // encoding. A raw "&" in a value would start a new pair. For example, a=1 and b=2 become
  // "a=1&b=2".
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    out += name;
    out += '=';
    out += value;
  }
  return out;
}

// The body of "accounts:signInWithIdp".
struct IdpSignInRequest {
  // A form body carried as one JSON string, so its values need percent-encoding of their own
  // before the JSON is written.
  std::string post_body;
  std::string request_uri = "http://localhost";
  bool return_idp_credential = true;
  bool return_secure_token = true;
};
// The fields stand in byte order of their JSON names, as in the other request bodies for this
// service; a new field should keep to it.
constexpr auto json_record(const IdpSignInRequest*) {
  using core::json::field;
  using R = IdpSignInRequest;
  return core::json::record<R>("IdpSignInRequest", field("postBody", &R::post_body),
                               field("requestUri", &R::request_uri),
                               field("returnIdpCredential", &R::return_idp_credential),
                               field("returnSecureToken", &R::return_secure_token));
}

// A 2xx reply read as R; another status fails with `refused` and the body.
template <class R>
core::Result<R> read_reply(const core::net::HttpResult<core::net::Response>& reply, std::string_view refused) {
  // No reply at all: the client's error is turned into the common error type, without the
  // `refused` prefix.
  if (!reply) return std::unexpected(core::net::to_error(reply.error()));
  if (!reply->success()) {
    // Only this failure is marked as refused, so callers can tell a service that said no from a
    // reply that did not arrive or could not be read. The body is added through capped_reply_text.
    return core::fail(core::ErrorKind::refused, std::string(refused) + core::net::capped_reply_text(reply->body));
  }
  auto read = core::json::from_text<R>(reply->body);
  // A 2xx status with a body that does not fit R is still a failure, worded like the HTTP client's
  // own decoding errors.
  if (!read) return core::fail(core::net::HttpError::decode(read.error().message).message);
  return *std::move(read);
}

}  // namespace

core::Result<GoogleSignInConfig> google_signin_config(const TenantEntry& company, const FirebaseConfig& firebase) {
  constexpr std::string_view kNotConfigured = "Google Sign-In not configured for this company";
  if (!company.oauth) return core::fail(std::string(kNotConfigured));
  const OAuthTenantConfig& oauth = *company.oauth;
  // Presence decides, not content: the web id is used only when the desktop id is absent.
  const auto& client_id = oauth.google_desktop_client_id ? oauth.google_desktop_client_id : oauth.google_client_id;
  if (!client_id) return core::fail(std::string(kNotConfigured));
  return GoogleSignInConfig{.client_id = *client_id,
                            .api_key = firebase.api_key,
                            .project_id = firebase.project_id,
                            .client_secret = oauth.google_desktop_client_secret};
}

core::Result<GoogleOAuthClient> GoogleOAuthClient::create(GoogleSignInConfig config,
                                                         const core::net::ClientFactory& http) {
  auto client = http.make({.timeout = std::chrono::seconds(30)});
  // The factory's own error is replaced by this fixed sentence. The constructor is private, so
  // outside code gets a new client object only after an HTTP client has been made.
  if (!client) return core::fail("Failed to create HTTP client");
  return GoogleOAuthClient(std::move(config), *std::move(client));
}

// The challenge must be the S256 form of the verifier later given to exchange_code, or Google
// refuses the code. The state comes back in the callback, where it can be compared with the one
// sent.
std::string GoogleOAuthClient::authorization_url(std::string_view redirect_uri, std::string_view code_challenge,
                                                 std::string_view state) const {
  return std::string(kGoogleAuthorizationEndpoint) + "?" +
         joined({{"client_id", encoded(config_.client_id)},
                 {"redirect_uri", encoded(redirect_uri)},
                 {"response_type", "code"},
                 {"scope", encoded("email profile openid")},
                 {"code_challenge", encoded(code_challenge)},
                 {"code_challenge_method", "S256"},
                 {"state", encoded(state)},
                 {"access_type", "offline"},
                 {"prompt", "consent"}});
}

core::Result<GoogleTokenResponse> GoogleOAuthClient::exchange_code(std::string_view code,
                                                                   std::string_view code_verifier,
                                                                   std::string_view redirect_uri) const {
  // The names are views of string literals, which outlive the vector; a name built at run time
  // would need storage of its own. The redirect address must equal the one in the authorisation
  // address.
  std::vector<std::pair<std::string_view, std::string>> form{{"client_id", encoded(config_.client_id)},
                                                             {"code", encoded(code)},
                                                             {"code_verifier", encoded(code_verifier)},
                                                             {"grant_type", "authorization_code"},
                                                             {"redirect_uri", encoded(redirect_uri)}};
  // Left out altogether when the company has no secret, rather than sent empty; the verifier is
  // sent either way.
  if (config_.client_secret) form.emplace_back("client_secret", encoded(*config_.client_secret));
  const std::string body = joined(form);
  core::net::Request request;
  request.method = "POST";
  request.url = std::string(kGoogleTokenEndpoint);
  request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  request.body = body;
  return read_reply<GoogleTokenResponse>(http_.send(request), "Token exchange failed: ");
}

core::Result<FirebaseOAuthResponse> GoogleOAuthClient::sign_in_with_google(const core::Secret& google_id_token) const {
  // The token is encoded so that no character in it can end the id_token pair early. The other
  // members keep their defaults from the struct.
  const IdpSignInRequest body{.post_body = "id_token=" + encoded(google_id_token.reveal()) + "&providerId=google.com"};
  return read_reply<FirebaseOAuthResponse>(
      post_accounts(http_, "signInWithIdp", config_.api_key, core::json::to_text(body)),
      "Firebase token exchange failed: ");
}

core::Result<OAuthExchangeResult> GoogleOAuthClient::exchange_and_sign_in(std::string_view code,
                                                                          std::string_view code_verifier,
                                                                          std::string_view redirect_uri) const {
  // A failure returns at once, so a code that Google refused does not reach the identity service.
  GoogleTokenResponse google = TRY(exchange_code(code, code_verifier, redirect_uri));
  FirebaseOAuthResponse firebase = TRY(sign_in_with_google(google.id_token));
  // The ID token is moved out only now, after the second exchange has read it.
  return OAuthExchangeResult{.firebase = std::move(firebase), .google_id_token = std::move(google.id_token)};
}

}  // namespace solvaro::auth
