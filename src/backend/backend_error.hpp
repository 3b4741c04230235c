// The error of a back-end operation: one line of text and its kind, plus the
// particulars of the two upload failures the synchronisation engine must tell
// apart from ordinary ones. Both travel through every layer that adds context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "core/base/result.hpp"

namespace solvaro::backend {

// The upload service asked us to slow down; never more than 60 seconds.
struct RateLimited {
  std::uint64_t retry_after_secs = 0;
  friend bool operator==(const RateLimited&, const RateLimited&) = default;
};

// The company's system refused a job's photos for good.
struct UploadRefused {
  std::string job_id;
  std::uint16_t status = 0;
  std::string message;
  friend bool operator==(const UploadRefused&, const UploadRefused&) = default;
};

inline std::string message_of(const RateLimited& r) {
  return fmt::format("rate limited by the upload service (retry after {}s)", r.retry_after_secs);
}
inline std::string message_of(const UploadRefused& r) {
  return fmt::format("the office's system refused this job's photos: {}", r.message);
}

// Diagnostic forms for logs: the record's name and its fields in order.
inline std::string diagnostic(const RateLimited& r) {
  return fmt::format("RateLimited {{ retry_after_secs: {} }}", r.retry_after_secs);
}
inline std::string diagnostic(const UploadRefused& r) {
  return fmt::format("UploadRefused {{ job_id: {:?}, status: {}, message: {:?} }}", r.job_id, r.status,
                     r.message);
}

// A core::Error whose kind is rate_limited or refused for the two upload
// failures, with their particulars beside it. It converts to core::Error as it
// is, kind included, where a command reports it.
struct BackendError : core::Error {
  std::variant<std::monostate, RateLimited, UploadRefused> detail;

  BackendError() = default;
  explicit BackendError(std::string text) : core::Error{std::move(text)} {}
  BackendError(const core::Error& error) : core::Error(error) {}  // NOLINT: causes convert as they are
  explicit BackendError(RateLimited r)
      : core::Error{message_of(r), core::ErrorKind::rate_limited}, detail(std::move(r)) {}
  explicit BackendError(UploadRefused r)
      : core::Error{message_of(r), core::ErrorKind::refused}, detail(std::move(r)) {}

  // "context: message", keeping the kind and its particulars.
  [[nodiscard]] BackendError context(std::string_view what) const {
    BackendError out = *this;
    out.message = fmt::format("{}: {}", what, message);
    return out;
  }
  [[nodiscard]] const RateLimited* rate_limited() const { return std::get_if<RateLimited>(&detail); }
  [[nodiscard]] const UploadRefused* upload_refused() const { return std::get_if<UploadRefused>(&detail); }
  friend bool operator==(const BackendError&, const BackendError&) = default;
};

template <class T>
using BackendResult = std::expected<T, BackendError>;

inline std::unexpected<BackendError> backend_failure(std::string message) {
  return std::unexpected(BackendError(std::move(message)));
}

}  // namespace solvaro::backend
