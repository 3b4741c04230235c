// The identity services' requests and replies as the sign-in and the token
// refresh send and read them. Replies are read strictly by key: unknown
// members are skipped, a missing or repeated one fails with the reader's text.
#pragma once

#include <string>

#include "core/json/record.hpp"
#include "core/json/secret.hpp"

namespace solvaro::backend::firebase {

// The body of "/accounts:signInWithPassword"; the e-mail and password go as
// typed, untrimmed.
struct PasswordSignInRequest {
  std::string email;
  std::string password;
  bool return_secure_token = true;  // without it the service answers no tokens
};

constexpr auto json_record(const PasswordSignInRequest*) {
  using core::json::field;
  using R = PasswordSignInRequest;
  return core::json::record<R>("PasswordSignInRequest", field("email", &R::email),
                               field("password", &R::password),
                               field("returnSecureToken", &R::return_secure_token));
}

// The reply of a password sign-in.
struct FirebaseAuthResponse {
  core::Secret id_token;  // the new access token; bearer of the profile read
  core::Secret refresh_token;
  std::string expires_in;  // seconds, as decimal text
  std::string local_id;    // the user's id and the name of the profile document
  std::string email;
};

constexpr auto json_record(const FirebaseAuthResponse*) {
  using core::json::field;
  using R = FirebaseAuthResponse;
  return core::json::record<R>("FirebaseAuthResponse", field("idToken", &R::id_token),
                               field("refreshToken", &R::refresh_token), field("expiresIn", &R::expires_in),
                               field("localId", &R::local_id), field("email", &R::email));
}

// The body of the Secure Token service's "/token".
struct RefreshRequest {
  std::string grant_type = "refresh_token";
  core::Secret refresh_token;
};

constexpr auto json_record(const RefreshRequest*) {
  using core::json::field;
  using R = RefreshRequest;
  return core::json::record<R>("RefreshRequest", field("grant_type", &R::grant_type),
                               field("refresh_token", &R::refresh_token));
}

// The reply of a token refresh.
struct FirebaseRefreshResponse {
  core::Secret id_token;
  core::Secret refresh_token;
  std::string expires_in;  // seconds, as decimal text
  std::string user_id;
};

constexpr auto json_record(const FirebaseRefreshResponse*) {
  using core::json::field;
  using R = FirebaseRefreshResponse;
  return core::json::record<R>("FirebaseRefreshResponse", field("id_token", &R::id_token),
                               field("refresh_token", &R::refresh_token), field("expires_in", &R::expires_in),
                               field("user_id", &R::user_id));
}

}  // namespace solvaro::backend::firebase
