// A company's own web service on loopback (the Cloudflare fake at
// "acme.test"), reached through the test transport, and providers of it on a
// fixed clock whose standard-error lines are collected.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../transported_cloud.hpp"
#include "core/tests/error_of.hpp"
#include "fake_cloud.hpp"
#include "solvaro/backend/cloudflare/cloudflare_provider.hpp"

namespace solvaro::backend::cloudflare {

inline const core::Timestamp kNow{1741341600, 500'000'000};  // 2025-03-07T10:00:00.500Z
inline constexpr std::string_view kHost = "acme.test";
inline const std::string kSecret = "s3cret\r\nX-Injected: 1";  // a line break never reaches a header

class CloudflareTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { net_ = new test_support::TransportedCloud({std::string(kHost)}); }
  static void TearDownTestSuite() { delete net_; }
  void SetUp() override {
    cloud().with_world([](fakes::World& w) {
      fakes::CloudflareTenant tenant{.host = std::string(kHost), .secret = kSecret};
      tenant.users["ann@acme.test"] = fakes::CloudflareUser{"cf-u1", "pw", "engineer"};
      w.cloudflare[tenant.host] = tenant;
    });
    cloud().clear_requests();
  }

  static fakes::FakeCloud& cloud() { return net_->cloud; }

  std::unique_ptr<CloudflareProvider> provider(std::string base = "https://acme.test",
                                               std::optional<std::string> secret = kSecret,
                                               std::shared_ptr<const core::Clock> clock = nullptr) {
    if (!clock) clock = std::make_shared<core::FixedClock>(kNow);
    auto built = new_cloudflare_provider(CloudflareConfig{std::move(base), "configured-site", std::move(secret)},
                                         std::move(clock),
                                         [this](std::string_view line) { lines.emplace_back(line); });
    EXPECT_TRUE(built) << built.error().message;
    return *std::move(built);
  }

  // The next request to `path` of the company gets `reply` in place of the service's.
  static void answer(std::string path, int status, std::string body, fakes::HeaderList headers = {}) {
    cloud().push_fault({std::string(kHost), std::move(path), ""}, fakes::Fault::status(status, std::move(body), std::move(headers)));
  }

  // An access token the service knows, from a real sign-in.
  std::string signed_in_token() {
    auto session = provider()->authenticate(
        {.email = "ann@acme.test", .password = core::Secret("pw"), .tenant_id = "acme"});
    EXPECT_TRUE(session) << session.error().message;
    cloud().clear_requests();
    return session ? std::string(session->access_token.reveal()) : "";
  }

  static fakes::CloudflareTenant tenant() {
    return cloud().with_world([](fakes::World& w) { return w.cloudflare.at(std::string(kHost)); });
  }

  std::vector<std::string> lines;

  static inline test_support::TransportedCloud* net_ = nullptr;
};

using core::testing::error_of;

}  // namespace solvaro::backend::cloudflare
