// The client's side of the test transport (test builds only): what one
// transfer set-up applies to its libcurl handle.
#pragma once

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/base/result.hpp"

namespace core::net {

// Owns the connect-to list for as long as the transfer runs.
struct AppliedTransport {
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> connect_to{nullptr, curl_slist_free_all};
};

// Applies the override, if one is set, for a request to `host`:`port`. On
// the first call without a set override it reads SOLVARO_TEST_TRANSPORT;
// a file that cannot be read fails every request.
Result<AppliedTransport> apply_test_transport(CURL* handle, const std::string& host, std::uint16_t port);

}  // namespace core::net
