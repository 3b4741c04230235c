/*
 * Sends one JSON POST to an accounts method of the identity service and returns whatever the HTTP
 * client gives. The factory overload makes a client with the sign-in time-outs and passes it to
 * the client overload, which builds the request.
 */
#include "solvaro/auth/identity_toolkit.hpp"

#include <chrono>

#include <fmt/format.h>

#include "core/base/url.hpp"
#include "solvaro/backend/firebase/service_origins.hpp"

namespace solvaro::auth {

core::net::ClientSettings sign_in_client_settings() {
  using namespace std::chrono_literals;
  return {.connect_timeout = 15s, .timeout = 30s};
}

core::net::HttpResult<core::net::Response> post_accounts(const core::net::ClientFactory& http, std::string_view method,
                                                         std::string_view api_key, const std::string& body) {
  auto client = http.make(sign_in_client_settings());
  // Without a client nothing is sent, and the caller gets the factory's error as it is.
  if (!client) return std::unexpected(client.error());
  return post_accounts(*client, method, api_key, body);
}

core::net::HttpResult<core::net::Response> post_accounts(const core::net::Client& client, std::string_view method,
                                                         std::string_view api_key, const std::string& body) {
  core::net::Request request;
  request.method = "POST";
  // The method goes into the path as given, so it must be a plain name such as lookup; only the
  // key is encoded.
  request.url = fmt::format("{}/accounts:{}?key={}", backend::firebase::kIdentityToolkitBase, method,
                            core::percent_encode(api_key, core::EncodeSet::Unreserved));
  request.headers = {{"Content-Type", "application/json"}};
  request.body = body;
  return client.send(request);
}

}  // namespace solvaro::auth
