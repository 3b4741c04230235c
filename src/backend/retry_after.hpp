// How the upload service's answers are read: how long a rate limit asks us
// to wait, and which failing statuses refuse a job's photos for good.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace solvaro::backend {

inline constexpr std::uint64_t kDefaultRetryAfterSecs = 30;
inline constexpr std::uint64_t kMaxRetryAfterSecs = 60;

// The "retry-after" header as whole seconds, capped at 60. Anything but
// visible ASCII (tabs allowed) holding, once trimmed, decimal digits with an
// optional "+" within 64 bits counts as absent: 30. HTTP dates included.
std::uint64_t retry_after_secs(std::optional<std::string_view> header);

// 4xx except 401, 408 and 429: the office refused; every other failure is
// worth another attempt.
bool refuses_upload(std::uint16_t status);

}  // namespace solvaro::backend
