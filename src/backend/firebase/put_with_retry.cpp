/*
 * Sends a body by PUT and repeats the attempt when the failure looks temporary. put_timeout sizes
 * the time allowed for each attempt from the body, the two transient() overloads judge a missing
 * reply and a failing status, and put_with_retry runs the loop with the waits from kWaits. The
 * pause and the warning stream are passed in by the caller.
 */
#include "solvaro/backend/firebase/put_with_retry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <thread>

#include "core/net/reply_text.hpp"

namespace solvaro::backend::firebase {

namespace {

using std::chrono::seconds;

constexpr seconds kBaseTimeout{30};
constexpr std::size_t kBytesPerExtraSecond = 32'768;
// Reached at 570 × 32,768 = 18,677,760 bytes; larger bodies get no more time.
constexpr std::size_t kMaxExtraSeconds = 570;  // 600 s in all for the largest bodies
constexpr std::array kWaits{seconds(2), seconds(6)};  // after the first and second attempts
// A store's reply to a PUT is a short status document.
constexpr std::size_t kReplyLimit = 64u << 10;

bool transient(core::net::ErrorKind kind) {
  using core::net::ErrorKind;
  return kind == ErrorKind::Timeout || kind == ErrorKind::Connect || kind == ErrorKind::Tls ||
         kind == ErrorKind::Request || kind == ErrorKind::Body;
}

// Request time-out, too many requests and server errors may pass with time. Other statuses, such
// as 403, would meet the same answer again.
bool transient(std::uint16_t status) { return status == 408 || status == 429 || (status >= 500 && status <= 599); }

}  // namespace

void sleep_pause(seconds wait) { std::this_thread::sleep_for(wait); }

seconds put_timeout(std::size_t body_bytes) {
  // Integer division drops the part second: 1,000,000 bytes give 30 extra seconds, so 60 s in all.
  const std::size_t extra = std::min(body_bytes / kBytesPerExtraSecond, kMaxExtraSeconds);
  return kBaseTimeout + seconds(static_cast<seconds::rep>(extra));
}

core::Result<void> put_with_retry(const core::net::Client& client, std::string_view url,
                                  std::string_view content_type, std::string_view body, std::string_view label,
                                  const RetryPause& pause, std::ostream& warn) {
  // Built once and reused, so `body` must stay valid until the last attempt has ended.
  const core::net::Request request{.method = "PUT",
                                   .url = std::string(url),
                                   .headers = {{"Content-Type", std::string(content_type)}},
                                   .body = body,
                                   .timeout = put_timeout(body.size()),
                                   .body_limit = kReplyLimit};
  // Has no end condition of its own; it leaves through the two returns. Attempts 0 and 1 are
  // followed by waits of 2 s and 6 s, and attempt 2 is the last.
  for (std::size_t attempt = 0;; ++attempt) {
    const auto response = client.send(request);
    if (response && response->success()) return {};
    core::Error error;
    bool again = false;
    if (!response) {
      error = core::net::to_error(response.error()).context(fmt::format("Firebase Storage upload of {} failed", label));
      again = transient(response.error().kind);
    } else {
      error = core::Error{fmt::format("Firebase Storage upload of {} failed ({}): {}", label, response->status_text(),
                                      core::net::capped_reply_text(response->body))};
      again = transient(response->status);
    }
    // Also guards the index into kWaits below: past this line `attempt` is 0 or 1.
    if (!again || attempt >= kWaits.size()) return std::unexpected(std::move(error));
    warn << fmt::format("⚠️ {} — retrying in {}s\n", error.message, kWaits[attempt].count());
    pause(kWaits[attempt]);
  }
}

}  // namespace solvaro::backend::firebase
