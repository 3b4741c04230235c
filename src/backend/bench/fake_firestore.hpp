// Project "acme-prod" (key "key-1") of the loopback fakes, reached through the
// test transport, with the user "u1", a day-long token of theirs and `jobs`
// job documents "jobs/job-000000", … whose fields `fields(i)` gives.
#pragma once

#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "fake_cloud.hpp"
#include "transported_cloud.hpp"

namespace solvaro::backend::firebase {

struct FakeFirestore {
  FakeFirestore(int jobs, const std::function<nlohmann::json(int)>& fields) {
    cloud.add_project("acme-prod", "key-1");
    cloud.add_user("acme-prod", {.uid = "u1", .email = "u1@acme.test", .password = "pw"});
    token = cloud.id_token("acme-prod", "u1", std::chrono::hours(24));
    cloud.with_world([&](fakes::World& w) {
      auto& docs = w.projects.at("acme-prod").documents;
      for (int i = 0; i < jobs; ++i)
        docs[fmt::format("jobs/job-{:06}", i)] = fakes::Document{fields(i), w.now_rfc3339(), w.now_rfc3339()};
    });
  }

  test_support::TransportedCloud net;
  fakes::FakeCloud& cloud = net.cloud;
  std::string token;
};

}  // namespace solvaro::backend::firebase
