// The loopback fakes of every service host and `extra_hosts`, reached through
// the test transport for as long as this lives.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/net/test_transport.hpp"
#include "core/tests/temp_dir.hpp"
#include "fake_cloud.hpp"

namespace solvaro::test_support {

struct TransportedCloud {
  explicit TransportedCloud(std::vector<std::string> extra_hosts = {}) : cloud(std::move(extra_hosts)) {
    cloud.write_transport(folder.path);
    auto transport = core::net::read_test_transport((folder.path / "transport.json").string());
    if (!transport) throw std::runtime_error(transport.error().message);
    core::net::set_test_transport(*transport);
  }
  ~TransportedCloud() { core::net::set_test_transport(std::nullopt); }
  TransportedCloud(const TransportedCloud&) = delete;
  TransportedCloud& operator=(const TransportedCloud&) = delete;

  fakes::FakeCloud cloud;
  core::testing::TempDir folder;
};

}  // namespace solvaro::test_support
