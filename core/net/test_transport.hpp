// Test builds only (SOLVARO_TESTS): sends requests for real host names to the
// loopback fakes. Each mapped "host:port" connects to 127.0.0.1 at the fake's
// port instead, every other host to a closed loopback port, and the fakes'
// CA replaces the system store. TLS verification and every address check
// stay as they are: only where the connection goes changes.
//
// Tests set the override directly; the program and solvaro-invoke of a test
// build read it once from the JSON file named by SOLVARO_TEST_TRANSPORT:
//   {"ca_file": "/dir/ca.pem", "hosts": {"api.example.com:443": 40123, ...}}
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/base/result.hpp"

namespace core::net {

struct TestTransport {
  std::map<std::string, std::uint16_t> hosts;  // "host:port" -> loopback port
  std::string ca_file;
};

// Replaces the override for every client of the process; none removes it.
void set_test_transport(std::optional<TestTransport> transport);

// Reads the file format above.
Result<TestTransport> read_test_transport(const std::string& path);

}  // namespace core::net
