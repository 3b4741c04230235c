// A company on Firebase against the loopback fakes: project "acme-prod" whose
// key needs escaping in a query, the user u1 with a profile, and a provider
// whose clock stands still and whose lines are kept for comparison.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/net/test_transport.hpp"
#include "core/tests/error_of.hpp"
#include "fake_cloud.hpp"
#include "solvaro/backend/firebase/firebase_provider.hpp"

namespace solvaro::backend::firebase {

inline const core::Timestamp kNow{1741341600, 500'000'000};  // 2025-03-07T10:00:00.500Z
inline constexpr std::string_view kKey = "key 1&x#y";
inline constexpr std::string_view kRoot = "/v1/projects/acme-prod/databases/(default)/documents";

class FirebaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    cloud_ = new fakes::FakeCloud();
    dir_ = std::filesystem::temp_directory_path() / ("firebase-test-" + std::to_string(::getpid()));
    cloud_->write_transport(dir_);
    auto transport = core::net::read_test_transport((dir_ / "transport.json").string());
    ASSERT_TRUE(transport) << transport.error().message;
    core::net::set_test_transport(*transport);
  }
  static void TearDownTestSuite() {
    core::net::set_test_transport(std::nullopt);
    delete cloud_;
    std::filesystem::remove_all(dir_);
  }

  void SetUp() override {
    cloud().with_world([](fakes::World& w) {
      w.projects.clear();
      w.refresh_tokens.clear();
    });
    cloud().add_project("acme-prod", std::string(kKey));
    cloud().add_user("acme-prod", {.uid = "u1", .email = "ann@acme.test", .password = "pw-ann"});
    put_document("users/u1", {{"role", {{"stringValue", "engineer"}}}});
    cloud().clear_requests();
    // A clock that stands still would wait out the signing spacing for real.
    auto built = new_firebase_provider({.api_key = std::string(kKey), .project_id = "acme-prod"},
                                       std::make_shared<core::FixedClock>(kNow), {&out_, &err_},
                                       {.throttle = &throttle_, .sleep = [](std::chrono::milliseconds) {}});
    ASSERT_TRUE(built) << built.error().message;
    provider_ = *std::move(built);
  }

  static fakes::FakeCloud& cloud() { return *cloud_; }
  const FirebaseProvider& provider() const { return *provider_; }

  static void put_document(const std::string& path, nlohmann::json fields) {
    cloud().with_world([&](fakes::World& w) {
      w.projects.at("acme-prod").documents[path] = {std::move(fields), w.now_rfc3339(), w.now_rfc3339()};
    });
  }
  static std::optional<nlohmann::json> document(const std::string& path) {
    return cloud().with_world([&](fakes::World& w) -> std::optional<nlohmann::json> {
      const auto& documents = w.projects.at("acme-prod").documents;
      const auto it = documents.find(path);
      if (it == documents.end()) return std::nullopt;
      return it->second.fields;
    });
  }
  static void fault(std::string host, std::string path, fakes::Fault f) {
    cloud().push_fault({std::move(host), std::move(path), ""}, std::move(f));
  }

  // Lines written so far, each without its line end.
  static std::vector<std::string> lines_of(const std::ostringstream& stream) {
    std::vector<std::string> lines;
    std::istringstream in(stream.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> out_lines() const { return lines_of(out_); }
  std::vector<std::string> err_lines() const { return lines_of(err_); }

  // A live ID token of u1, as the identity service signs it.
  static std::string token() { return cloud().id_token("acme-prod", "u1"); }

  static inline fakes::FakeCloud* cloud_ = nullptr;
  static inline std::filesystem::path dir_;
  std::ostringstream out_;
  std::ostringstream err_;
  UploadUrlsThrottle throttle_;
  std::unique_ptr<FirebaseProvider> provider_;
};

using core::testing::error_of;

}  // namespace solvaro::backend::firebase
