// A company's Google client for the desktop sign-in, and the two exchanges
// that turn the browser's authorisation code into a session of the
// company's identity service: the code grant with PKCE at Google's token
// endpoint, then the identity service's sign-in with Google's ID token.
// Google's own access and refresh tokens are dropped once both have ended.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/auth/oauth_replies.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::auth {

inline constexpr std::string_view kGoogleAuthorizationEndpoint = "https://accounts.google.com/o/oauth2/v2/auth";
inline constexpr std::string_view kGoogleTokenEndpoint = "https://oauth2.googleapis.com/token";

struct GoogleSignInConfig {
  std::string client_id;
  std::string api_key;     // the company's identity-service key
  std::string project_id;  // where the user's profile lives
  std::optional<std::string> client_secret;  // a deployment secret: never logged
};

// The desktop client id when the company has one, else its web client id;
// "Google Sign-In not configured for this company" when it has neither.
core::Result<GoogleSignInConfig> google_signin_config(const TenantEntry& company, const FirebaseConfig& firebase);

struct OAuthExchangeResult {
  FirebaseOAuthResponse firebase;
  core::Secret google_id_token;
};

class GoogleOAuthClient {
 public:
  // Its own HTTP client of `http` with a 30-second time-out; fails with
  // "Failed to create HTTP client".
  static core::Result<GoogleOAuthClient> create(GoogleSignInConfig config, const core::net::ClientFactory& http);

  [[nodiscard]] const GoogleSignInConfig& config() const { return config_; }

  // The authorisation address: nine parameters, values percent-encoded.
  [[nodiscard]] std::string authorization_url(std::string_view redirect_uri, std::string_view code_challenge,
                                              std::string_view state) const;

  // Fails with the HTTP client's text, "Token exchange failed: " and the
  // reply body, or the client's decoding text.
  [[nodiscard]] core::Result<GoogleTokenResponse> exchange_code(std::string_view code, std::string_view code_verifier,
                                                                std::string_view redirect_uri) const;
  // Fails with the HTTP client's text, "Firebase token exchange failed: "
  // and the reply body, or the client's decoding text.
  [[nodiscard]] core::Result<FirebaseOAuthResponse> sign_in_with_google(const core::Secret& google_id_token) const;
  // Both in turn; the identity service is asked only after a good exchange.
  [[nodiscard]] core::Result<OAuthExchangeResult> exchange_and_sign_in(std::string_view code,
                                                                       std::string_view code_verifier,
                                                                       std::string_view redirect_uri) const;

 private:
  GoogleOAuthClient(GoogleSignInConfig config, core::net::Client http)
      : config_(std::move(config)), http_(std::move(http)) {}
  GoogleSignInConfig config_;
  core::net::Client http_;
};

}  // namespace solvaro::auth
