// The loopback listener and its waiter over real sockets: what the browser
// is shown, what the page is told, and what strays cannot do.
#include "solvaro/auth/oauth/loopback_listener.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "listener_fixture.hpp"

namespace solvaro::auth {
namespace {

using namespace std::chrono_literals;
using testing::Event;
using testing::EventLog;
using testing::Peer;
using testing::round_trip;

std::string golden(std::string_view name) {
  std::ifstream in(std::string(TEST_SOURCE_DIR) + "/auth/oauth/" + std::string(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const Event kTimedOut{"oauth-callback-error", R"({"error":"OAuth timeout - no response received"})"};

// A listener with its waiter, the waiter told through `events`.
std::uint16_t started(EventLog& events, ListenerTimes times = {.deadline = 120s, .read_timeout = 5s},
                      std::chrono::milliseconds wait = 120s) {
  auto listener = start_callback_listener(times);
  EXPECT_TRUE(listener) << listener.error().message;
  if (!listener) return 0;
  EXPECT_TRUE(start_callback_waiter(listener->hand_over, wait, events.relay()));
  return listener->port;
}

TEST(LoopbackListener, ShowsTheSuccessPageTellsThePageOnceAndCloses) {
  EXPECT_EQ(golden("success_page.http"), kSuccessResponse);
  EXPECT_EQ(golden("failure_page.http"), kFailureResponse);
  EventLog events;
  const std::uint16_t port = started(events);
  EXPECT_EQ(round_trip(port, "GET /oauth/callback?state=st-1&code=4%2F0Ab%2Bc&scope=email HTTP/1.1\r\n"
                           "Host: 127.0.0.1\r\nUser-Agent: test\r\n\r\n"),
            golden("success_page.http"));
  EXPECT_EQ(events.next(), (Event{"oauth-callback", R"({"code":"4/0Ab+c","state":"st-1"})"}));
  EXPECT_EQ(round_trip(port, "GET /oauth/callback?code=again HTTP/1.1\r\n"), "<refused>");
  EXPECT_TRUE(events.untaken().empty()) << "one event only";
}

TEST(LoopbackListener, AnswersEachCallbackOfTheEdgeListWithItsPageAndEventAtOnce) {
  struct Case {
    std::string query;
    bool success;
    std::string payload;  // of "oauth-callback"
  };
  for (const auto& [query, success, payload] : std::initializer_list<Case>{
           {"code=a&code=b&state=s", true, R"({"code":"b","state":"s"})"},
           {"Code=a&state=s", false, ""},
           {"code=%ZZ&state=s", true, R"({"code":"%ZZ","state":"s"})"},
           {"code=a+b", true, R"({"code":"a+b","state":""})"},
           {"code=a&hd=%FF", false, ""},
           {"state=s?code=a", false, ""},
           {"code=", true, R"({"code":"","state":""})"},
           {"error=access_denied&state=s", false, ""},
       }) {
    EventLog events;
    const std::uint16_t port = started(events);
    const std::string response = round_trip(port, "GET /oauth/callback?" + query + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(response, success ? kSuccessResponse : kFailureResponse) << query;
    EXPECT_EQ(events.next(), (success ? Event{"oauth-callback", payload} : kTimedOut)) << query;
  }
}

TEST(LoopbackListener, StraysGetNotFoundAndNeitherEndNorStallTheWait) {
  EventLog events;
  const std::uint16_t port = started(events);
  const Peer silent(port);  // connected, never sends
  ASSERT_TRUE(silent.connected());
  { const Peer gone(port); }  // connects and closes at once
  for (const std::string_view stray :
       {"GET /favicon.ico HTTP/1.1\r\n\r\n", "POST /oauth/callback?code=x HTTP/1.1\r\nContent-Length: 0\r\n\r\n",
        "get /oauth/callback?code=x HTTP/1.1\r\n", "\x16\x03\x01\x02\xfc\x03\x03 TLS hello\n"}) {
    EXPECT_EQ(round_trip(port, stray), kNotFoundResponse) << stray;
  }
  EXPECT_TRUE(events.untaken().empty());
  EXPECT_EQ(round_trip(port, "GET /oauth/callback?code=c1&state=s1 HTTP/1.1\r\n\r\n"), kSuccessResponse);
  EXPECT_EQ(events.next(), (Event{"oauth-callback", R"({"code":"c1","state":"s1"})"}));
}

TEST(LoopbackListener, DropsASilentConnectionAfterItsReadTimeOut) {
  EventLog events;
  const std::uint16_t port = started(events, {.deadline = 120s, .read_timeout = 200ms});
  const Peer silent(port);
  EXPECT_EQ(silent.receive_all(), "");  // closed unanswered
  Peer slow(port);
  slow.send("GET /oauth/callback?code=c1");  // no line feed: the time-out ends it
  EXPECT_EQ(slow.receive_all(), "");
  EXPECT_TRUE(events.untaken().empty());
  EXPECT_EQ(round_trip(port, "GET /oauth/callback?code=c2 HTTP/1.1\r\n"), kSuccessResponse);
  EXPECT_EQ(events.next(), (Event{"oauth-callback", R"({"code":"c2","state":""})"}));
}

TEST(LoopbackListener, ReadsTheRequestLineToItsFirst4096Bytes) {
  EventLog events;
  const std::uint16_t port = started(events);
  const std::string prefix = "GET /oauth/callback?code=";
  EXPECT_EQ(round_trip(port, prefix + std::string(5000, 'a')), kSuccessResponse);
  const Event told = events.next();
  EXPECT_EQ(told.payload, R"({"code":")" + std::string(4096 - prefix.size(), 'a') + R"(","state":""})");
}

TEST(LoopbackListener, ClosesItsPortAtTheDeadlineAndTheWaiterReportsTheTimeout) {
  EventLog events;
  // The waiter would wait far longer: the listener's end is what wakes it.
  const std::uint16_t port = started(events, {.deadline = 300ms, .read_timeout = 5s}, 120s);
  EXPECT_EQ(events.next(), kTimedOut);
  EXPECT_EQ(round_trip(port, "GET /oauth/callback?code=late HTTP/1.1\r\n"), "<refused>");
  EXPECT_TRUE(events.untaken().empty()) << "one event only";
}

TEST(LoopbackListener, TheWaiterGivesUpOnItsOwnDeadline) {
  EventLog events;
  CallbackHandOver never;  // nobody sends, nobody closes
  wait_for_callback(never, 100ms, *events.relay());
  EXPECT_EQ(events.next(), kTimedOut);
  EXPECT_TRUE(events.untaken().empty());
}

}  // namespace
}  // namespace solvaro::auth
