// The identity service's accounts endpoint as the sign-in roads call it: a
// POST of a compact JSON body (members in byte order) with the company's key
// percent-encoded in the query, through a client made for the call whose
// time-outs are finite and which the program's quit ends, so no sign-in
// waits for ever.
#pragma once

#include <string>
#include <string_view>

#include "core/json/record.hpp"
#include "core/json/secret.hpp"
#include "core/json/writer.hpp"
#include "core/net/client_factory.hpp"

namespace solvaro::auth {

// The body of "accounts:lookup".
struct AccountLookupRequest {
  core::Secret id_token;
};
constexpr auto json_record(const AccountLookupRequest*) {
  return core::json::record<AccountLookupRequest>("AccountLookupRequest",
                                                  core::json::field("idToken", &AccountLookupRequest::id_token));
}

// The body of "accounts:signInWithCustomToken".
struct CustomTokenRequest {
  bool return_secure_token = true;
  std::string token;
};
constexpr auto json_record(const CustomTokenRequest*) {
  using R = CustomTokenRequest;
  return core::json::record<R>("CustomTokenRequest",
                               core::json::field("returnSecureToken", &R::return_secure_token),
                               core::json::field("token", &R::token));
}

// The body of "accounts:sendOobCode" for a password reset.
struct PasswordResetRequest {
  std::string email;
  std::string request_type = "PASSWORD_RESET";
};
constexpr auto json_record(const PasswordResetRequest*) {
  using R = PasswordResetRequest;
  return core::json::record<R>("PasswordResetRequest", core::json::field("email", &R::email),
                               core::json::field("requestType", &R::request_type));
}

// The client of one sign-in call.
core::net::ClientSettings sign_in_client_settings();

// POST {identity toolkit}/accounts:{method}?key={key}. Any response comes
// back whatever its status; no response fails with the client's error.
core::net::HttpResult<core::net::Response> post_accounts(const core::net::ClientFactory& http, std::string_view method,
                                                         std::string_view api_key, const std::string& body);
// The same through a client the caller keeps.
core::net::HttpResult<core::net::Response> post_accounts(const core::net::Client& client, std::string_view method,
                                                         std::string_view api_key, const std::string& body);

template <class Body>
core::net::HttpResult<core::net::Response> post_accounts(const core::net::ClientFactory& http, std::string_view method,
                                                         std::string_view api_key, const Body& body) {
  return post_accounts(http, method, api_key, core::json::to_text(body));
}

}  // namespace solvaro::auth
