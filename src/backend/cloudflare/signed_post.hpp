// Requests to a company's own web service: its addresses, the intake
// signature over the exact body bytes, the bearer header, one exchange with
// its reply read as a record, and the signed POST of the sign-in endpoints.
#pragma once

#include <functional>
#include <utility>
#include <string>
#include <string_view>

#include "core/base/clock.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/net/client.hpp"
#include "solvaro/backend/backend_error.hpp"
#include "solvaro/backend/cloudflare/api_replies.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::backend::cloudflare {

// Receives one line meant for standard error, without its line break.
using ErrorLines = std::function<void(std::string_view line)>;

// What an operation of the provider works with; all of it outlives the call.
struct Service {
  const CloudflareConfig& config;
  const core::net::Client& client;
  const core::Clock& clock;
  const ErrorLines& errors;
};

// The base address without any trailing "/", then `path` as it is.
std::string service_url(std::string_view base, std::string_view path);

// The configured intake key; "CloudflareProvider: intake_hmac_secret not
// configured" when it is absent or empty.
BackendResult<std::string_view> intake_key(const CloudflareConfig& config);

// Content-Type, Content-Length and X-Intake-Signature of a signed body.
core::net::Headers signed_headers(std::string_view key, std::string_view body);

// "Authorization: Bearer {token}". A token holding a line break or another
// control character is refused, so it can never add a header of its own.
BackendResult<std::pair<std::string, std::string>> bearer_header(std::string_view token);

// Sends `request` and answers the body of a 2xx reply. Any other status
// fails with "{failed} HTTP {status} — {body}"; a request that gets no
// reply fails with the HTTP client's text.
BackendResult<std::string> exchange(const Service& service, const core::net::Request& request,
                                    std::string_view failed);

// A reply body read as `T`; "error decoding response body: {cause}" when it
// is not one.
template <class T>
BackendResult<T> decode_reply(std::string_view body) {
  auto reply = core::json::from_text<T>(body);
  if (!reply) return backend_failure(core::net::HttpError::decode(reply.error().message).detail);
  return *std::move(reply);
}

// Writes `members` compactly with their keys in byte order at every depth,
// signs the bytes and posts them to `path` ("/api/auth/login", …). Answers
// the decoded reply of any 2xx status, whatever its `ok`.
BackendResult<AuthApiResponse> post_signed(const Service& service, std::string_view path,
                                           core::json::Object members);

}  // namespace solvaro::backend::cloudflare
