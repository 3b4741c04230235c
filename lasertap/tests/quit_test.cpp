// Quitting with work in flight: a laser poll, a page's HTTP request and a
// program the user opened. Every thread the plugins started is joined as they
// go, before the event sink they post to (the shell) is destroyed; nothing
// waits for the opened program. Run under the sanitizers, a thread touching
// freed memory fails here.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "lasertap/plugin.hpp"
#include "shell/plugins/http.hpp"
#include "shell/plugins/spawn.hpp"
#include "thread_probe.hpp"

namespace lasertap {
namespace {

using namespace std::chrono_literals;

struct CountingEvents : shell::EventSink {
  std::mutex lock;
  int sent = 0;
  void emit(std::string_view, std::string) override {
    std::lock_guard guard(lock);
    ++sent;
  }
};

// A meter that answers every request, each status differing from the last.
struct ChangingBridge final : LaserBridge {
  std::mutex lock;
  int n = 0;
  core::Result<std::string> request(std::string_view, std::string_view) override {
    std::lock_guard guard(lock);
    return R"({"state":"connected","distanceM":)" + std::to_string(++n) + "}";
  }
};

TEST(Quit, EndsPromptlyWithAPollARequestAndAProgramInFlight) {
  httplib::Server slow;
  std::promise<void> request_arrived;
  slow.Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
    request_arrived.set_value();
    std::this_thread::sleep_for(1500ms);
    res.set_content("late", "text/plain");
  });
  const int port = slow.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { slow.listen_after_bind(); });
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/slow";
  const shell::acl::ScopeEntry allow[] = {{shell::acl::ScopeKind::Url, url}};

  auto events = std::make_unique<CountingEvents>();
  auto laser = std::make_unique<DistoPlugin>(std::make_shared<ChangingBridge>(), *events);
  auto http = std::make_unique<shell::plugins::HttpPlugin>(
      shell::plugins::HttpLimits{.request_timeout = 10s}, [&](std::string_view) -> core::Result<shell::acl::CallScopes> {
        return shell::acl::CallScopes{{shell::acl::Scope{allow, {}}}, {}};
      });

  std::promise<shell::Outcome> started;
  laser->invoke("start", "{}", [&](shell::Outcome o) { started.set_value(std::move(o)); });
  ASSERT_TRUE(started.get_future().get());
  ASSERT_TRUE(eventually([&] { return threads_named("disto-poll") == 1; }));

  std::promise<shell::Outcome> rid;
  http->invoke("fetch", R"({"clientConfig":{"method":"GET","url":")" + url + R"("}})",
               [&](shell::Outcome o) { rid.set_value(std::move(o)); });
  const shell::Outcome id = rid.get_future().get();
  ASSERT_TRUE(id) << id.error();
  http->invoke("fetch_send", R"({"rid":)" + *id + "}", [](shell::Outcome) {});
  request_arrived.get_future().wait();

  ASSERT_TRUE(shell::plugins::spawn_detached({"sleep", "30"}));

  const auto quitting = std::chrono::steady_clock::now();
  http.reset();  // cancels the transfer and joins its thread
  laser.reset();
  events.reset();
  const auto took = std::chrono::steady_clock::now() - quitting;
  EXPECT_EQ(threads_named("disto-poll"), 0);
  // One poll pause, plus the transfer noticing its cancellation (libcurl
  // looks about once a second), well short of the request's 1.5 s and 10 s.
  EXPECT_LT(took, Poller::kPause + 1200ms);

  slow.stop();
  serving.join();
}

}  // namespace
}  // namespace lasertap
