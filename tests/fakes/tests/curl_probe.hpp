// A bare libcurl exchange for testing the fakes themselves, independent of
// the program's HTTP client: real host names connect to the fakes' port,
// verified against their CA.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>
#include <vector>

#include "fake_cloud.hpp"

namespace fakes::testing {

struct Probe {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body;
  std::vector<std::string> headers;  // "Name: value" lines
  std::size_t header_count(std::string_view prefix) const;
};

struct ProbeRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;
  std::string body;
  // None by default: an answer's outcome must not depend on how busy the
  // machine is. A probe of a reply that never comes sets one.
  std::chrono::milliseconds timeout{0};
  bool trust_ca = true;  // else only an unrelated authority is trusted
};

Probe probe(const FakeCloud& cloud, const ProbeRequest& request);

}  // namespace fakes::testing
