/*
 * Asks the company's service to sign the two upload addresses of one photo and sorts the answer
 * into success, rate limit, refusal or failure. Each attempt, a retry after a 429 included, first
 * passes the process's throttle, which reserves a release instant under its lock and sleeps after
 * letting it go. Waits go through the provider's pause, and both addresses must be present before
 * a pair is returned.
 */
#include "solvaro/backend/firebase/upload_urls.hpp"

#include <fmt/format.h>

#include "core/json/value.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/backend/reply_text.hpp"
#include "solvaro/backend/retry_after.hpp"

namespace solvaro::backend::firebase {
namespace {

using std::chrono::milliseconds;

// Two waits allow three requests for a photo in all.
constexpr int kMaxRateLimitWaits = 2;

// The nanosecond parts become signed durations before they are subtracted, so a borrow works out:
// from 10.9 s to 12.1 s is 2 s plus -0.8 s, or 1.2 s. The result is negative when `later` lies
// before `earlier`.
std::chrono::nanoseconds since(core::Timestamp earlier, core::Timestamp later) {
  return std::chrono::seconds(later.seconds - earlier.seconds) +
         (std::chrono::nanoseconds(later.nanos) - std::chrono::nanoseconds(earlier.nanos));
}

// Carries whole seconds out of the nanosecond sum: 11.5 s plus 1.7 s gives 2'200'000'000 ns, so 2
// s are carried and 13.2 s results. `by` must not be negative, or the remainder could fall below
// zero and not fit the unsigned field.
core::Timestamp later_by(core::Timestamp at, std::chrono::nanoseconds by) {
  const std::int64_t nanos = static_cast<std::int64_t>(at.nanos) + by.count();
  return core::Timestamp{at.seconds + nanos / 1'000'000'000, static_cast<std::uint32_t>(nanos % 1'000'000'000)};
}

// Gives nullopt for a reply that is not an object, a missing member or one that is not a string,
// so the caller has one case to handle.
std::optional<std::string> text_member(const core::json::Value& reply, std::string_view key) {
  const core::json::Value* member = reply.is_object() ? reply.find(key) : nullptr;
  if (member == nullptr || !member->is_string()) return std::nullopt;
  return std::string(member->as_string());
}

}  // namespace

core::Timestamp UploadUrlsThrottle::pass(const core::Clock& clock, const Sleeper& sleep) {
  std::chrono::nanoseconds rest{0};
  core::Timestamp release;
  {
    std::lock_guard hold(lock_);
    release = clock.now();
    // The first caller finds no earlier release and goes at once. With the last release at 10.0 s
    // and the clock at 10.5 s, 0.5 s have elapsed, the rest is 1.5 s and the new release is 12.0
    // s.
    if (last_) {
      const auto elapsed = since(*last_, release);
      if (elapsed < kSpacing) {
        rest = elapsed < std::chrono::nanoseconds::zero() ? std::chrono::nanoseconds(kSpacing) : kSpacing - elapsed;
        release = later_by(release, rest);
      }
    }
    last_ = release;
  }
  // Rounded up to whole milliseconds; rounding down would end the sleep before the reserved
  // instant.
  if (rest > std::chrono::nanoseconds::zero()) sleep(std::chrono::ceil<milliseconds>(rest));
  return release;
}

UploadUrlsThrottle& upload_urls_throttle() {
  static UploadUrlsThrottle throttle;
  return throttle;
}

BackendResult<SignedUploadUrls> request_upload_urls(const FirebaseProvider& provider,
                                                    const SigningRequest& request) {
  const core::json::Value body = core::json::Object{{"jobId", std::string(request.job_id)},
                                                    {"manifestId", std::string(request.manifest_id)},
                                                    {"phase", std::string(request.phase)}};
  const UploadPacing& pacing = provider.pacing();
  for (int waits = 0;; ++waits) {
    pacing.throttle->pass(provider.clock(), [&provider](milliseconds wait) { provider.pause(wait); });
    const auto reply = TRY(send_firestore(
        provider.client(),
        {.method = "POST", .url = std::string(request.address), .bearer = request.id_token, .body = body}));
    // Read before the limit is tested, because the final RateLimited error carries the wait too.
    // `waits` is 0 and 1 for the 429s that are waited out; at 2 the loop ends.
    if (reply.status == 429) {
      const std::uint64_t wait = retry_after_secs(reply.header("Retry-After"));
      if (waits >= kMaxRateLimitWaits) return std::unexpected(BackendError(RateLimited{wait}));
      provider.say(fmt::format("⏳ upload-urls rate limited; waiting {}s before retrying", wait));
      provider.pause(std::chrono::seconds(wait));
      continue;
    }
    if (!reply.success()) {
      std::string text = error_text_from_body(reply.body, fmt::format("HTTP {}", reply.status));
      // A refusal keeps the job id and status as data, so callers can tell it from a plain failure
      // without reading the message.
      if (refuses_upload(reply.status)) {
        return std::unexpected(
            BackendError(UploadRefused{std::string(request.job_id), reply.status, std::move(text)}));
      }
      return backend_failure(fmt::format("upload-urls signing request failed for {} ({}): {}",
                                         request.filename, reply.status_text(), text));
    }
    const core::json::Value signed_reply = TRY(read_json_reply(reply));
    // The photo's address is looked up first, so a reply lacking both names imageUrl.
    auto image_url = text_member(signed_reply, "imageUrl");
    if (!image_url) return backend_failure("upload-urls response missing imageUrl");
    auto sidecar_url = text_member(signed_reply, "sidecarUrl");
    if (!sidecar_url) return backend_failure("upload-urls response missing sidecarUrl");
    return SignedUploadUrls{*std::move(image_url), *std::move(sidecar_url)};
  }
}

}  // namespace solvaro::backend::firebase
