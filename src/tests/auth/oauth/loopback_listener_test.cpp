// The loopback listener and its waiter over real sockets: what the browser
// is shown, what the page is told, and what strays cannot do.
#include "solvaro/auth/oauth/loopback_listener.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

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

// A listener expecting `state` with its waiter, the waiter told through
// `events`; both stop when it goes.
struct Running {
  std::uint16_t port = 0;
  CallbackAttempt attempt;
};
Running started(EventLog& events, std::string state,
                ListenerTimes times = {.deadline = 120s},
                std::chrono::milliseconds wait = 120s) {
  auto listener = start_callback_listener(times, std::move(state));
  EXPECT_TRUE(listener) << listener.error().message;
  if (!listener) return {};
  auto waiter = start_callback_waiter(listener->hand_over, wait, events.relay());
  EXPECT_TRUE(waiter);
  return {listener->port, {std::move(listener->thread), waiter ? *std::move(waiter) : std::jthread()}};
}

TEST(LoopbackListener, ShowsTheSuccessPageTellsThePageOnceAndCloses) {
  EXPECT_EQ(golden("success_page.http"), kSuccessResponse);
  EXPECT_EQ(golden("failure_page.http"), kFailureResponse);
  EventLog events;
  const Running listener = started(events, "st-1");
  const std::uint16_t port = listener.port;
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
    std::string state;  // expected by the listener
    bool success;
    std::string payload;  // of "oauth-callback"
  };
  for (const auto& [query, state, success, payload] : std::initializer_list<Case>{
           {"code=a&code=b&state=s", "s", true, R"({"code":"b","state":"s"})"},
           {"Code=a&state=s", "s", false, ""},
           {"code=%ZZ&state=s", "s", true, R"({"code":"%ZZ","state":"s"})"},
           {"code=a+b", "", true, R"({"code":"a+b","state":""})"},
           {"state=s?code=a", "s", false, ""},
           {"code=", "", true, R"({"code":"","state":""})"},
           {"error=access_denied&state=s", "s", false, ""},
           {"state=a%2Fb&code=c", "a/b", true, R"({"code":"c","state":"a/b"})"},
       }) {
    EventLog events;
    const Running listener = started(events, state);
    const std::string response =
        round_trip(listener.port, "GET /oauth/callback?" + query + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(response, success ? kSuccessResponse : kFailureResponse) << query;
    EXPECT_EQ(events.next(), (success ? Event{"oauth-callback", payload} : kTimedOut)) << query;
  }
}

// Anyone on this machine can reach the port: only the sign-in's own state,
// which only the browser's return carries, ends the wait.
TEST(LoopbackListener, ACallbackWithAnotherStateGetsTheFailurePageAndTheWaitGoesOn) {
  EventLog events;
  const Running listener = started(events, "st-1");
  for (const std::string_view query :
       {"code=forged&state=st-2", "code=forged", "error=access_denied", "code=forged&state=ST-1",
        "code=forged&state=st-1%20", "code=a&state=st-1&hd=%FF"}) {
    EXPECT_EQ(round_trip(listener.port, "GET /oauth/callback?" + std::string(query) + " HTTP/1.1\r\n\r\n"),
              kFailureResponse)
        << query;
  }
  EXPECT_EQ(round_trip(listener.port, "GET /oauth/callback?code=c1&state=st-1 HTTP/1.1\r\n\r\n"),
            kSuccessResponse);
  EXPECT_EQ(events.next(), (Event{"oauth-callback", R"({"code":"c1","state":"st-1"})"}));
  EXPECT_TRUE(events.untaken().empty()) << "one event only";
}

TEST(LoopbackListener, StraysGetNotFoundAndNeitherEndNorStallTheWait) {
  EventLog events;
  const Running listener = started(events, "s1");
  const std::uint16_t port = listener.port;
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

TEST(LoopbackListener, DropsAConnectionWithoutAWholeRequestLineAfterItsTimeOut) {
  EventLog events;
  const Running listener = started(events, "", {.deadline = 120s, .request_timeout = 200ms});
  const std::uint16_t port = listener.port;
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
  const Running listener = started(events, "");
  const std::string prefix = "GET /oauth/callback?code=";
  EXPECT_EQ(round_trip(listener.port, prefix + std::string(5000, 'a')), kSuccessResponse);
  const Event told = events.next();
  EXPECT_EQ(told.payload, R"({"code":")" + std::string(4096 - prefix.size(), 'a') + R"(","state":""})");
}

TEST(LoopbackListener, ClosesItsPortAtTheDeadlineAndTheWaiterReportsTheTimeout) {
  EventLog events;
  // The waiter would wait far longer: the listener's end is what wakes it.
  const Running listener = started(events, "", {.deadline = 300ms}, 120s);
  EXPECT_EQ(events.next(), kTimedOut);
  EXPECT_EQ(round_trip(listener.port, "GET /oauth/callback?code=late HTTP/1.1\r\n"), "<refused>");
  EXPECT_TRUE(events.untaken().empty()) << "one event only";
}

TEST(LoopbackListener, AStoppedSignInClosesItsPortAndTellsThePageNothing) {
  EventLog events;
  std::uint16_t port = 0;
  {
    const Running listener = started(events, "s1");
    port = listener.port;
  }
  EXPECT_EQ(round_trip(port, "GET /oauth/callback?code=c1&state=s1 HTTP/1.1\r\n"), "<refused>");
  EXPECT_EQ(events.next(200ms), Event{});
}

// Each idle connection would hold a descriptor for the idle time-out: a
// flood of them must not leave the program unable to open files.
TEST(LoopbackListener, AFloodOfIdleConnectionsLeavesTheProgramItsFiles) {
  EventLog events;
  const Running listener = started(events, "s1", {.deadline = 120s});
  constexpr std::size_t kFlood = 100;
  std::size_t open_now = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++open_now;
  // Room for what is open, the flood's own ends, the listener's slots and a few more.
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit tight = before;
  tight.rlim_cur = open_now + kFlood + kMaxConnections + 8;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

  std::vector<std::unique_ptr<Peer>> idle;
  for (std::size_t i = 0; i < kFlood; ++i) {
    idle.push_back(std::make_unique<Peer>(listener.port));
    ASSERT_TRUE(idle.back()->connected()) << i;
  }
  std::this_thread::sleep_for(100ms);  // time for the listener to take what it takes
  const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(file, 0) << "out of descriptors";
  if (file >= 0) ::close(file);
  // The browser's return gets its turn once the idle ones time out.
  EXPECT_EQ(round_trip(listener.port, "GET /oauth/callback?code=c1&state=s1 HTTP/1.1\r\n\r\n"),
            kSuccessResponse);
  EXPECT_EQ(events.next(), (Event{"oauth-callback", R"({"code":"c1","state":"s1"})"}));
  idle.clear();
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &before), 0);
}

// Connections that never finish a request line, as a local program could
// hold them for the whole sign-in: each is let go the request time-out after
// its accept, however it trickles, so the browser's return, queued behind
// 200 of them (three turns of the listener's slots), is answered promptly.
TEST(LoopbackListener, TheRealReturnIsAnsweredPromptlyBehindConnectionsThatNeverSendARequestLine) {
  for (const std::string_view sent : {"", "G", "GET /oauth/callback?code=forged&state=s1"}) {
    SCOPED_TRACE(sent);
    EventLog events;
    const Running listener = started(events, "s1", {.deadline = 120s});
    std::vector<std::unique_ptr<Peer>> crowd;
    for (int i = 0; i < 200; ++i) {
      crowd.push_back(std::make_unique<Peer>(listener.port));
      ASSERT_TRUE(crowd.back()->connected()) << i;
      crowd.back()->send(sent);
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(round_trip(listener.port, "GET /oauth/callback?code=c1&state=s1 HTTP/1.1\r\n\r\n"),
              kSuccessResponse);
    // Far below the 15 s a fresh time-out for each byte would let them hold it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_EQ(events.next(), (Event{"oauth-callback", R"({"code":"c1","state":"s1"})"}));
    for (const auto& peer : crowd) EXPECT_EQ(peer->receive_all(), "") << "closed unanswered";
  }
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
