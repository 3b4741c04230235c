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
  std::chrono::milliseconds timeout{5000};
  bool trust_ca = true;
};

Probe probe(const FakeCloud& cloud, const ProbeRequest& request);

}  // namespace fakes::testing
