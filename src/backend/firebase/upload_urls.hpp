// The company's service signs a pair of upload addresses per photo. Asking
// is spaced 2 s apart across the whole process, a 429 is waited out at most
// twice per photo, and a refusal of the job is told apart from a failure.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/clock.hpp"
#include "solvaro/backend/backend_error.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// Blocks for the given time; tests record the waits instead.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

// Spaces signing requests at least `kSpacing` apart: each caller reserves the
// next free instant under the lock, then waits for it without the lock, so
// a caller that is stopped while waiting holds up nobody.
class UploadUrlsThrottle {
 public:
  static constexpr std::chrono::seconds kSpacing{2};
  // Waits as needed and answers the instant reserved for this release. A
  // clock that went back is waited out for at most the spacing.
  core::Timestamp pass(const core::Clock& clock, const Sleeper& sleep);

 private:
  std::mutex lock_;
  std::optional<core::Timestamp> last_;
};

// The one throttle of the process, shared by every company.
UploadUrlsThrottle& upload_urls_throttle();

// How the provider waits: the process's throttle and a real sleep, unless a
// test gives its own.
struct UploadPacing {
  UploadUrlsThrottle* throttle = &upload_urls_throttle();
  Sleeper sleep;  // empty: a real wait, ended early by the provider's quit
};

// Secrets: they carry signatures, so they never reach a log or an error.
struct SignedUploadUrls {
  std::string image_url;
  std::string sidecar_url;
};

struct SigningRequest {
  std::string_view address;  // "{evidence base}/api/solvaro/upload-urls"
  std::string_view id_token;
  std::string_view job_id;
  std::string_view manifest_id;
  std::string_view phase;     // "pre_install", "mid_install" or "post_install"
  std::string_view filename;  // how failures name the photo
};

// POSTs {"jobId", "manifestId", "phase"} with the bearer token. A third 429
// fails with RateLimited, a 4xx other than 401, 408 and 429 with
// UploadRefused, any other failing status with "upload-urls signing request
// failed for {filename} ({status}): {text}"; a reply without a string
// "imageUrl" / "sidecarUrl" with "upload-urls response missing imageUrl" /
// "… sidecarUrl". Each 429 wait is announced on the provider's output.
BackendResult<SignedUploadUrls> request_upload_urls(const FirebaseProvider& provider, const SigningRequest& request);

}  // namespace solvaro::backend::firebase
