// The upload PUT of the verified photo path: the image and its sidecar go to
// storage addresses the company's service signed, with no bearer token. A
// busy or unreachable store gets two more tries, 2 s and then 6 s later;
// anything the store refuses outright is final at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <iostream>
#include <string_view>

#include "core/base/result.hpp"
#include "core/net/client.hpp"

namespace solvaro::backend::firebase {

// Waits between two attempts; tests record the waits instead.
using RetryPause = std::function<void(std::chrono::seconds)>;
void sleep_pause(std::chrono::seconds wait);

// One attempt's time-out, replacing the client's: 30 s plus 1 s for every
// whole 32,768 bytes of the body, at most 600 s.
std::chrono::seconds put_timeout(std::size_t body_bytes);

// PUTs `body` (sent from the caller's buffer on every attempt) with the
// given Content-Type. Fails with "Firebase Storage upload of {label} failed:
// {client error}" or "Firebase Storage upload of {label} failed ({status}):
// {reply body}" after the last attempt. A time-out, a failed connection or
// an exchange broken off, and the statuses 408, 429 and 500 to 599 are tried
// again, each wait announced on `warn` as "⚠️ {error} — retrying in {n}s".
core::Result<void> put_with_retry(const core::net::Client& client, std::string_view url,
                                  std::string_view content_type, std::string_view body, std::string_view label,
                                  const RetryPause& pause = sleep_pause, std::ostream& warn = std::cerr);

}  // namespace solvaro::backend::firebase
