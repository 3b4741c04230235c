/*
 * Sends one model request through the company's proxy and returns the parsed reply. The shorter
 * send_ai_request renews the session and hands it to the longer one, which looks up the address
 * for that session's tenant, wraps and posts the request, and sorts the outcome into no response,
 * refusal, unreadable body or JSON. Address and token come from the same FreshSession, so they
 * belong together even if the sign-in changes meanwhile. An address that fails the https check
 * ends the call before a client is made.
 */
#include "solvaro/media/ai/ai_proxy.hpp"

#include <chrono>

#include <fmt/format.h>

#include "core/base/url.hpp"
#include "core/json/reader.hpp"
#include "core/net/client.hpp"
#include "solvaro/auth/session_freshness.hpp"
#include "solvaro/backend/reply_text.hpp"
#include "solvaro/directory/tenant_records.hpp"

namespace solvaro::media::ai {
namespace {

// A model's answer with its detections; far beyond any real one.
constexpr std::size_t kReplyLimit = 16u << 20;

core::Error request_failed(std::string_view cause) { return core::Error{"Gemini proxy request failed: " + std::string(cause)}; }

// The company's proxy address; an empty configured base counts as unset.
core::Result<std::string> proxy_address(auth::SignInState& state, std::string_view tenant_id) {
  // Declared outside the block so that the entry outlives the registry read, which ends at the
  // closing brace, before the address is worked out.
  std::optional<TenantEntry> tenant;
  {
    auto registry = TRY(state.registry->read());
    tenant = find_tenant(*registry, tenant_id);
  }
  std::optional<std::string> base = evidence_api_base(std::move(tenant));
  if (base && base->empty()) base.reset();
  std::string address = default_evidence_api_base(std::move(base)) + "/api/solvaro/gemini";
  // The bearer token goes to this address: only https to a named host.
  auto parsed = core::parse_url(address);
  if (!parsed) return std::unexpected(request_failed(parsed.error().message));
  // Checked on the final address, so the default base has to pass as well as a configured one.
  if (parsed->scheme != "https" || parsed->host.empty()) {
    return std::unexpected(request_failed("the AI proxy address is not an https address"));
  }
  return address;
}

}  // namespace

core::Result<core::json::Value> send_ai_request(auth::SignInState& state, const ModelRequest& request) {
  return send_ai_request(state, TRY(auth::ensure_fresh_session(state)), request);
}

core::Result<core::json::Value> send_ai_request(auth::SignInState& state, const auth::FreshSession& fresh,
                                                const ModelRequest& request) {
  // The address belongs to the company of the token: never re-read the session here.
  const std::string address = TRY(proxy_address(state, fresh.tenant_id));
  const std::string envelope = ai_proxy_envelope(request);

  auto client = state.http.make({.connect_timeout = std::chrono::seconds(30), .timeout = std::chrono::seconds(300)});
  if (!client) return std::unexpected(request_failed(client.error().message));
  auto response = client->send(core::net::Request{
      .method = "POST",
      .url = address,
      .headers = {{"Authorization", "Bearer " + std::string(fresh.access_token.reveal())}, {"Content-Type", "application/json"}},
      .body = envelope,
      .body_limit = kReplyLimit});
  if (!response) return std::unexpected(core::net::to_error(response.error()).context("Gemini proxy request failed"));
  // A response came, but with a failure status: the reason is taken from its body, with a fixed
  // text to fall back on.
  if (!response->success()) {
    return core::fail(fmt::format("AI analysis was refused ({}): {}", response->status,
                                  backend::error_text_from_body(response->body, "no reason was given")));
  }
  auto reply = core::json::parse(response->body);
  if (!reply) return core::fail("Failed to parse Gemini response: " + reply.error().message);
  return *std::move(reply);
}

}  // namespace solvaro::media::ai
