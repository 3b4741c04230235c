/*
 * Holds the request steps shared by the service's operations. A signed call fetches the key,
 * serialises the body, signs it, sends it through exchange and decodes the reply; post_signed runs
 * that whole chain for the session endpoints, while other callers combine the pieces themselves.
 * Failures come back as BackendError values at the step where they occur.
 */
#include "solvaro/backend/cloudflare/signed_post.hpp"

#include <fmt/format.h>

#include "core/base/hmac.hpp"
#include "core/json/writer.hpp"
#include "core/net/reply_text.hpp"

namespace solvaro::backend::cloudflare {

// The path must bring its own leading slash: "host//" with "/api" gives "host/api", but "host/"
// with "api" gives "hostapi".
std::string service_url(std::string_view base, std::string_view path) {
  while (base.ends_with('/')) base.remove_suffix(1);
  std::string url;
  url.reserve(base.size() + path.size());
  url.append(base);
  url.append(path);
  return url;
}

// The view points into the config's own string, so it must not outlive the config. An empty key
// counts as missing because HMAC would accept it and yield a signature that proves nothing.
BackendResult<std::string_view> intake_key(const CloudflareConfig& config) {
  if (!config.intake_hmac_secret || config.intake_hmac_secret->empty()) {
    return backend_failure("CloudflareProvider: intake_hmac_secret not configured");
  }
  return std::string_view(*config.intake_hmac_secret);
}

core::net::Headers signed_headers(std::string_view key, std::string_view body) {
  return {{"Content-Type", "application/json"},
          {"Content-Length", std::to_string(body.size())},
          {"X-Intake-Signature", core::hmac_sha256_hex(key, body)}};
}

BackendResult<std::pair<std::string, std::string>> bearer_header(std::string_view token) {
  for (const char c : token) {
    // Where char is signed, a byte such as 0xC3 is -61 and would fall below 0x20, so the
    // comparison uses the unsigned value. Tab is the one control character let through.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7f) {
      return backend_failure("The access token holds a control character and cannot be sent; sign in again.");
    }
  }
  return std::pair<std::string, std::string>{"Authorization", fmt::format("Bearer {}", token)};
}

BackendResult<std::string> exchange(const Service& service, const core::net::Request& request,
                                    std::string_view failed) {
  auto response = service.client.send(request);
  if (!response) return std::unexpected(BackendError(core::net::to_error(response.error())));
  if (!response->success()) {
    return backend_failure(fmt::format("{} HTTP {} \u2014 {}", failed, response->status, core::net::capped_reply_text(response->body)));
  }
  return std::move(response->body);
}

BackendResult<AuthApiResponse> post_signed(const Service& service, std::string_view path,
                                           core::json::Object members) {
  const std::string_view key = TRY(intake_key(service.config));
  const std::string body = core::json::to_text(core::json::Value(std::move(members)).payload());
  const std::string reply = TRY(exchange(service,
                                         {.method = "POST",
                                          .url = service_url(service.config.api_base_url, path),
                                          .headers = signed_headers(key, body),
                                          .body = body},
                                         fmt::format("Cloudflare {} failed:", path)));
  // A reply with `ok` false is still a value here; session_from turns it into an error, and
  // sign_out ignores it.
  return decode_reply<AuthApiResponse>(reply);
}

}  // namespace solvaro::backend::cloudflare
