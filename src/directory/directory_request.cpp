/*
 * Sends one POST and gathers the reply through two callbacks that share `status` and `reply`: the
 * head sets the status, and the body callback uses it to decide what to keep. The status is judged
 * before the text is parsed, so an error page never reaches the JSON reader.
 */
#include "solvaro/directory/directory_request.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include "core/json/record.hpp"
#include "core/json/writer.hpp"
#include "registry_settings.hpp"

namespace solvaro {
namespace {

// A directory answer names a handful of companies; anything near this is not one.
constexpr std::size_t kReplyLimit = 1u << 20;

std::string request_body(std::string_view address) {
  core::json::Writer body;
  body.begin_object();
  body.key("email");
  body.string(address);
  body.end_object();
  return body.take();
}

}  // namespace

core::Result<std::vector<DirectoryCompany>> request_directory(const core::net::ClientFactory& http,
                                                              std::string_view address) {
  auto client = http.make({.timeout = std::chrono::seconds(10)});
  if (!client) return std::unexpected(core::net::to_error(client.error()));
  const std::string body = request_body(address);
  // Only a success's body is kept, and only up to the limit.
  std::uint16_t status = 0;
  std::string reply;
  core::net::Request request{.method = "POST",
                             .url = std::string(registry_settings::admin_api_base) + "/api/solvaro/directory",
                             .headers = {{"Content-Type", "application/json"}},
                             .body = body};
  request.on_head = [&status](const core::net::Response& head) {
    status = head.status;
    return true;
  };
  request.on_body = [&status, &reply](std::string_view piece) {
    // Pieces of an error reply are dropped but still accepted, so the exchange can finish and its
    // status be reported below.
    if (status < 200 || status > 299) return true;
    // Tested before appending, so `reply` never exceeds 1,048,576 bytes: with 1,048,000 held, a
    // piece of 576 fits and one of 577 is refused.
    if (reply.size() + piece.size() > kReplyLimit) return false;
    reply.append(piece);
    return true;
  };
  auto sent = client->send(request);
  if (!sent) return std::unexpected(core::net::to_error(sent.error()));
  // Must precede the general status test, which would turn a 429 into a text that companies_for
  // does not recognise as rate limiting.
  if (sent->status == 429) return core::fail(std::string(kDirectoryRateLimited));
  if (!sent->success()) return core::fail(fmt::format("directory lookup failed: HTTP {}", sent->status));
  auto answer = core::json::from_text<DirectoryResponse>(reply);
  if (!answer) return std::unexpected(answer.error());
  return std::move(answer->companies);
}

}  // namespace solvaro
