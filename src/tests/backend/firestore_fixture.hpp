// The loopback fakes behind the real HTTP client: one project "acme-prod"
// with the user "u1", a client with the provider's time-outs, and the
// documents root the provider would form for that project.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/net/client_factory.hpp"
#include "fake_cloud.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "transported_cloud.hpp"

namespace solvaro::backend::firebase {

class FirestoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    cloud_.add_project("acme-prod", "key-1");
    cloud_.add_user("acme-prod", {.uid = "u1", .email = "u1@acme.test", .password = "pw"});
    token_ = cloud_.id_token("acme-prod", "u1");
  }

  // A document below the documents root, "jobs/j1", with its fields as JSON text.
  void put_document(const std::string& path, const std::string& fields_json) {
    cloud_.with_world([&](fakes::World& w) {
      w.projects.at("acme-prod").documents[path] =
          fakes::Document{nlohmann::json::parse(fields_json), w.now_rfc3339(), w.now_rfc3339()};
    });
  }
  // Requests the fake saw on one host, in arrival order.
  std::vector<fakes::LoggedRequest> requests_to(std::string_view host) const {
    std::vector<fakes::LoggedRequest> seen;
    for (auto& r : cloud_.requests()) {
      if (r.host == host) seen.push_back(std::move(r));
    }
    return seen;
  }

  test_support::TransportedCloud net_;
  fakes::FakeCloud& cloud_ = net_.cloud;
  core::net::Client client_ =
      *core::net::ClientFactory().make({.connect_timeout = std::chrono::seconds(15), .timeout = std::chrono::seconds(30)});
  std::string root_ = documents_root("https://firestore.googleapis.com", "acme-prod");
  FirestoreDatabase database_{client_, root_};
  std::string token_;
};

}  // namespace solvaro::backend::firebase
