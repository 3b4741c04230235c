// The two wire replies of the Google sign-in: the OAuth token endpoint's
// answer to the code exchange and the identity service's answer to the
// sign-in with the Google credential. Read from the whole response body; never
// written back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json/record.hpp"
#include "core/json/secret.hpp"

namespace solvaro::auth {

struct GoogleTokenResponse {
  core::Secret access_token;
  std::uint64_t expires_in = 0;
  std::string token_type;
  std::string scope;
  core::Secret id_token;
  std::optional<core::Secret> refresh_token;
};

constexpr auto json_record(const GoogleTokenResponse*) {
  using core::json::field;
  using R = GoogleTokenResponse;
  return core::json::record<R>("GoogleTokenResponse", field("access_token", &R::access_token),
                               field("expires_in", &R::expires_in), field("token_type", &R::token_type),
                               field("scope", &R::scope), field("id_token", &R::id_token),
                               field("refresh_token", &R::refresh_token));
}

struct FirebaseOAuthResponse {
  core::Secret id_token;
  core::Secret refresh_token;
  std::string expires_in;  // seconds, as the service writes them: a number in a string
  std::string local_id;
  std::string email;
  std::string provider_id;
  std::optional<std::string> display_name;
  std::optional<std::string> photo_url;
};

constexpr auto json_record(const FirebaseOAuthResponse*) {
  using core::json::field;
  using R = FirebaseOAuthResponse;
  return core::json::record<R>("FirebaseOAuthResponse", field("idToken", &R::id_token),
                               field("refreshToken", &R::refresh_token), field("expiresIn", &R::expires_in),
                               field("localId", &R::local_id), field("email", &R::email),
                               field("providerId", &R::provider_id), field("displayName", &R::display_name),
                               field("photoUrl", &R::photo_url));
}

}  // namespace solvaro::auth
