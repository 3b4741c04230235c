// The HTTP client over real TLS on loopback against the fakes, reached by
// the services' real names through the test transport.
#include "core/net/client.hpp"
#include "core/net/client_factory.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stop_token>
#include <thread>

#include <spdlog/spdlog.h>

#include "core/base/log.hpp"
#include "core/net/status.hpp"
#include "core/net/test_transport.hpp"
#include "core/tests/temp_dir.hpp"
#include "fake_cloud.hpp"
#include "test_ca.hpp"

namespace core::net {
namespace {

using namespace std::chrono_literals;

// The bare host is the key under which the fakes file their scripts and faults, while kBase is the
// same host as a URL prefix. The two must name one host, or a scripted reply would never match the
// request sent for it.
constexpr std::string_view kHost = "updates.solvaro.test";
const std::string kBase = "https://updates.solvaro.test";

// One fake cloud and one temporary folder serve the whole suite, because the test transport that
// points at them is set for the process and not per client. Nothing here withdraws scripts or
// faults between tests, so the tests keep apart by using paths of their own.
class ClientTest : public ::testing::Test {
 protected:
  // The order matters: the cloud must exist before it can write its transport file, and that file
  // is read back and installed before a test makes a client.
  static void SetUpTestSuite() {
    cloud_ = new fakes::FakeCloud();
    dir_ = new testing::TempDir();
    cloud_->write_transport(dir_->path);
    auto transport = read_test_transport((dir_->path / "transport.json").string());
    // A failed ASSERT returns from this function, so the dereference on the next line is reached
    // only with a value.
    ASSERT_TRUE(transport) << transport.error().message;
    set_test_transport(*transport);
  }
  // The transport is withdrawn first, so it never points at a cloud or folder that has already
  // been deleted.
  static void TearDownTestSuite() {
    set_test_transport(std::nullopt);
    delete cloud_;
    delete dir_;
  }
  // Tests count requests from zero, so the log left by the test before must go first.
  void SetUp() override { cloud().clear_requests(); }

  static fakes::FakeCloud& cloud() { return *cloud_; }
  // The key is host, method and path joined by single spaces, such as "updates.solvaro.test GET
  // /large". The path carries no query: "/echo" is scripted below and answers a request for
  // "/echo?x=1".
  static void script(std::string method, std::string path, fakes::FakeReply reply) {
    cloud().with_world([&](fakes::World& w) { w.scripted[std::string(kHost) + " " + method + " " + path] = std::move(reply); });
  }
  // The factory is a temporary that is gone once this returns, so a client has to work without the
  // factory that made it.
  static Client client(ClientSettings settings = {.timeout = 30s}) { return *ClientFactory().make(std::move(settings)); }
  // A fault is filed by host and path without the query. The tests push one before each request
  // that is to meet it, and it goes ahead of the scripted reply for that path.
  static void fault(std::string path, fakes::Fault f) { cloud().push_fault({std::string(kHost), std::move(path), ""}, std::move(f)); }

  static inline fakes::FakeCloud* cloud_ = nullptr;
  static inline testing::TempDir* dir_ = nullptr;
};

TEST(StatusText, RegisteredAndUnknownCodes) {
  EXPECT_EQ(status_text(200), "200 OK");
  EXPECT_EQ(status_text(404), "404 Not Found");
  EXPECT_EQ(status_text(503), "503 Service Unavailable");
  EXPECT_EQ(status_text(418), "418 I'm a teapot");
  EXPECT_EQ(status_text(599), "599 <unknown status code>");
  EXPECT_EQ(status_text(0), "0 <unknown status code>");
  // For a code without a phrase this returns an empty text; the "<unknown status code>"
  // placeholder is put in by status_text.
  EXPECT_EQ(reason_phrase(306), "");
}

// Port and path survive, since they help to find a failing call, while the parts that may carry
// credentials go. Text that does not parse is replaced whole, so nothing of it can slip into a
// log.
TEST(LoggableUrl, DropsQueryFragmentAndUserInformation) {
  EXPECT_EQ(loggable_url("https://user:pw@api.example.com:8443/v1/x?key=secret#frag"), "https://api.example.com:8443/v1/x");
  EXPECT_EQ(loggable_url("not a url"), "<invalid url>");
}

TEST_F(ClientTest, HeadersAndBodiesArriveByteForByte) {
  // The lengths are given because a plain const char* constructor would stop at the first NUL. The
  // literal has 15 characters, so 16 also takes in its terminating NUL and the body ends in a zero
  // byte.
  const std::string sent("\0binary\xff\r\n body", 16);
  const std::string answered("\x01\x00reply\xfe", 8);
  script("PUT", "/echo", fakes::FakeReply{.status = 200, .headers = {{"X-Reply", "a b"}}, .body = answered,
                                          .content_type = "application/octet-stream"});
  const auto response = client().send({.method = "PUT",
                                       .url = kBase + "/echo?x=1",
                                       .headers = {{"X-First", "1"}, {"Content-Type", "application/octet-stream"}, {"X-Second", "2 3"}},
                                       .body = sent});
  ASSERT_TRUE(response) << response.error().detail;
  EXPECT_EQ(response->status_text(), "200 OK");
  EXPECT_EQ(response->body, answered);
  // The reply was scripted with "X-Reply"; the lookup by "x-reply" shows that header names match
  // whatever their case.
  EXPECT_EQ(response->header("x-reply"), "a b");
  const auto log = cloud().requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].body, sent);
  EXPECT_EQ(log[0].query, "x=1");
  std::vector<std::string> mine;
  // The client sends headers of its own, such as Host, so only the X- ones are compared. The
  // vector keeps their order of arrival, which must be the order given in the request.
  for (const auto& [name, value] : log[0].headers) {
    if (name.starts_with("X-")) mine.push_back(name + "=" + value);
  }
  EXPECT_EQ(mine, (std::vector<std::string>{"X-First=1", "X-Second=2 3"}));
}

TEST_F(ClientTest, EveryStatusIsAResponseAndRedirectsAreNotFollowed) {
  script("GET", "/teapot", fakes::FakeReply::text(599, "odd"));
  script("GET", "/moved", fakes::FakeReply{.status = 302, .headers = {{"Location", "https://accounts.google.com/"}}});
  // Nothing is scripted for this path, so the fake answers 404, which must come back as a response
  // and not as an error.
  const auto missing = client().send({.url = kBase + "/nothing-here"});
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->status_text(), "404 Not Found");
  const auto odd = client().send({.url = kBase + "/teapot"});
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->status_text(), "599 <unknown status code>");
  EXPECT_EQ(odd->body, "odd");
  // The two requests above would count too; with the log emptied, a size of one proves that the
  // Location was not fetched.
  cloud().clear_requests();
  const auto moved = client().send({.url = kBase + "/moved"});
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->status, 302);
  EXPECT_EQ(cloud().requests().size(), 1u);
}

struct FailureCase {
  const char* name;
  fakes::Fault fault;
  ErrorKind kind;
};

// The status and headers are the dividing line: a reply that breaks before they are complete is a
// Request failure, one that breaks after them is a Body failure, and a server that says nothing is
// a Timeout.
TEST_F(ClientTest, FailuresComeBackAsTheirKindWithinTheTimeOutAndNeverShowTheQuery) {
  // A single header name of 1,048,576 bytes, well formed but far too long, so it is the size that
  // ends the request.
  const std::string big_head = "HTTP/1.1 200 OK\r\n" + std::string(1 << 20, 'h') + ": x\r\n\r\n";
  const FailureCase cases[] = {
      {"stall", fakes::Fault::wait(5s), ErrorKind::Timeout},
      {"drop", fakes::Fault::drop(), ErrorKind::Request},
      {"cut", fakes::Fault::cut(fakes::FakeReply::text(200, std::string(1000, 'b')), 10), ErrorKind::Body},
      {"garbled status line", fakes::Fault::raw_bytes("HTTQ/9 two hundred\r\n\r\n"), ErrorKind::Request},
      {"1 MiB of headers", fakes::Fault::raw_bytes(big_head), ErrorKind::Request},
      {"broken chunking", fakes::Fault::raw_bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nabc\r\n"), ErrorKind::Body},
      {"endless body", fakes::Fault::raw_bytes("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\nstart"), ErrorKind::Body},
  };
  for (const auto& c : cases) {
    fault("/fail", c.fault);
    const auto started = std::chrono::steady_clock::now();
    // The request's own 1 s overrides the client's 30 s. Without that the stalled case would
    // outlast its 5 s wait and be answered.
    const auto result = client().send({.url = kBase + "/fail?key=SECRET-KEY", .timeout = 1s});
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error().kind, c.kind) << c.name << ": " << result.error().detail;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s) << c.name;
    // The detail is checked for the key, and the message for the URL cut off before its query, so
    // a failure can be traced without showing the secret.
    EXPECT_EQ(result.error().detail.find("SECRET"), std::string::npos) << c.name;
    EXPECT_NE(result.error().message.find("https://updates.solvaro.test/fail"), std::string::npos) << result.error().message;
  }
}

// A host the test transport does not map fails as Connect, and a URL the client cannot use fails
// earlier as Build. The ftp case takes the mapped host, so the scheme alone is what refuses it.
TEST_F(ClientTest, UnmappedHostsAndOtherSchemesNeverLeaveTheMachine) {
  const auto unmapped = client().send({.url = "https://example.com/?token=SECRET"});
  ASSERT_FALSE(unmapped);
  EXPECT_EQ(unmapped.error().kind, ErrorKind::Connect);
  EXPECT_EQ(unmapped.error().message.find("SECRET"), std::string::npos);
  const auto ftp = client().send({.url = "ftp://updates.solvaro.test/x"});
  ASSERT_FALSE(ftp);
  EXPECT_EQ(ftp.error().kind, ErrorKind::Build);
  const auto garbage = client().send({.url = "::nonsense::"});
  ASSERT_FALSE(garbage);
  EXPECT_EQ(garbage.error().kind, ErrorKind::Build);
}

TEST_F(ClientTest, BodyLimitAndStreamingReceiver) {
  script("GET", "/large", fakes::FakeReply::text(200, std::string(100'000, 'z')));
  // A body over the limit is an error, not a shortened response: 100,000 bytes against 1000.
  const auto limited = client().send({.url = kBase + "/large", .body_limit = 1000});
  ASSERT_FALSE(limited);
  EXPECT_EQ(limited.error().kind, ErrorKind::Body);
  std::size_t received = 0;
  // With a receiver the pieces are handed over as they arrive and returning true asks for more;
  // the response's own body then stays empty.
  const auto streamed = client().send({.url = kBase + "/large", .on_body = [&](std::string_view piece) {
                                         received += piece.size();
                                         return true;
                                       }});
  ASSERT_TRUE(streamed);
  EXPECT_EQ(received, 100'000u);
  EXPECT_TRUE(streamed->body.empty());
}

// A request's own stop, and the quit of the factory that made its client.
TEST_F(ClientTest, AStopRequestOrTheQuitEndsATransferInFlight) {
  for (const bool by_quit : {false, true}) {
    SCOPED_TRACE(by_quit ? "quit" : "request's stop");
    cloud().clear_requests();
    fault("/stalled", fakes::Fault::wait(20s));
    std::stop_source stop;
    // Only one of the two tokens is live in each round. A default stop_token can never be stopped,
    // so the transfer ends by the path under test and no other.
    const Client sender_client = *ClientFactory(by_quit ? stop.get_token() : std::stop_token()).make();
    std::optional<HttpResult<Response>> result;
    // Declared after everything it captures: if an ASSERT returns early, the jthread joins before
    // the result, the client and the stop source are destroyed.
    std::jthread sender([&] {
      result = sender_client.send({.url = kBase + "/stalled", .stop = by_quit ? std::stop_token() : stop.get_token()});
    });
    // The fake holds the request; stop once it has arrived.
    for (const auto deadline = std::chrono::steady_clock::now() + 10s;
         cloud().requests().empty() && std::chrono::steady_clock::now() < deadline;) {
      std::this_thread::sleep_for(5ms);
    }
    // Proves the request was in flight, so the stop below ends a transfer and does not merely
    // prevent one.
    ASSERT_EQ(cloud().requests().size(), 1u);
    const auto stopped_at = std::chrono::steady_clock::now();
    stop.request_stop();
    // The join also makes the result readable here, since the sender thread writes it without a
    // lock.
    sender.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped_at, 10s);  // well before the fake's 20 s
    ASSERT_TRUE(result && !*result);
    // A cancelled request counts as Request, so only the message tells it from a dropped
    // connection.
    EXPECT_EQ(result->error().kind, ErrorKind::Request);
    EXPECT_EQ(result->error().message, "error sending request for url (https://updates.solvaro.test/stalled): the request was cancelled");
    // After the quit, nothing more goes out.
    if (by_quit) {
      EXPECT_EQ(sender_client.send({.url = kBase + "/ok"}).error().message,
                "error sending request for url (https://updates.solvaro.test/ok): the request was cancelled");
    }
  }
}

// Sixteen threads through one client, with dropped and cut replies mixed in:
// each request ends with its response or its error kind, and connections are
// reused (one per thread, plus one for each connection a fault closed).
TEST_F(ClientTest, ThreadsSendAtOnceThroughDropsAndCuts) {
  constexpr int kThreads = 16;
  constexpr int kRequests = 200;
  constexpr int kFaultEvery = 25;
  script("GET", "/stress/ok", fakes::FakeReply::text(200, "fine"));
  script("GET", "/stress/bad", fakes::FakeReply::text(200, std::string(2000, 'b')));
  std::size_t faults = 0;
  // 16 * 200 / 25 gives 128 faults, 64 drops and 64 cuts. Each thread asks for the bad path at i =
  // 0, 25, ... 175, eight times, so there is one fault for each of the 128 bad requests.
  for (int i = 0; i < kThreads * kRequests / kFaultEvery; ++i, ++faults) {
    fault("/stress/bad", i % 2 == 0 ? fakes::Fault::drop() : fakes::Fault::cut(fakes::FakeReply::text(200, std::string(2000, 'b')), 100));
  }
  const Client shared = client();
  // Earlier tests have opened connections to the same cloud, so only the difference counts.
  const std::size_t before = cloud().tls_connections();
  std::atomic<int> answered{0};
  std::atomic<int> failed{0};
  std::atomic<int> wrong{0};
  std::vector<std::jthread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRequests; ++i) {
        const bool bad = i % kFaultEvery == 0;
        const auto r = shared.send({.url = kBase + (bad ? "/stress/bad" : "/stress/ok")});
        // "fine" is 4 bytes and the bad path's full reply 2000, so a truncated or swapped body
        // lands in wrong. A bad request may still be answered, because libcurl can resend on a new
        // connection when a reused one was dropped.
        if (r && r->status == 200 && r->body.size() == (bad ? 2000u : 4u)) {
          ++answered;
        } else if (!r && bad && (r.error().kind == ErrorKind::Request || r.error().kind == ErrorKind::Body)) {
          ++failed;
        } else {
          ++wrong;
        }
      }
    });
  }
  // Destroying the jthreads joins them, so the counters are final before they are read.
  threads.clear();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(answered.load() + failed.load(), kThreads * kRequests);
  EXPECT_GE(failed.load(), static_cast<int>(faults) / 2);  // every cut at least fails
  // At most 16 + 128 = 144 connections for 3200 requests; a client that opened one per request
  // would fail here.
  EXPECT_LE(cloud().tls_connections() - before, kThreads + faults);
}

// An exception must not unwind through libcurl's C code, so it has to come back as a Body error.
// The message keeps a fixed wording and the exception's own text goes to the detail.
TEST_F(ClientTest, AThrowingReceiverEndsItsRequestAndTheClientServesOn) {
  script("GET", "/sink", fakes::FakeReply::text(200, std::string(10'000, 's')));
  const Client shared = client();
  const auto thrown = shared.send({.url = kBase + "/sink", .on_body = [](std::string_view) -> bool {
                                     throw std::runtime_error("disk full");
                                   }});
  ASSERT_FALSE(thrown);
  EXPECT_EQ(thrown.error().kind, ErrorKind::Body);
  EXPECT_EQ(thrown.error().message, "error reading response body from url (https://updates.solvaro.test/sink): the receiver failed");
  EXPECT_NE(thrown.error().detail.find("disk full"), std::string::npos);
  const auto head_thrown = shared.send({.url = kBase + "/sink", .on_head = [](const Response&) -> bool {
                                          throw std::bad_alloc();
                                        }});
  ASSERT_FALSE(head_thrown);
  EXPECT_EQ(head_thrown.error().kind, ErrorKind::Body);
  // The same client again, to show that neither exception left it unusable.
  const auto next = shared.send({.url = kBase + "/sink"});
  ASSERT_TRUE(next) << next.error().detail;
  EXPECT_EQ(next->body.size(), 10'000u);
}

TEST_F(ClientTest, CollectedBodiesAreBoundedByTheClientUnlessTheCallRaisesIt) {
  script("GET", "/big", fakes::FakeReply::text(200, std::string(5000, 'z')));
  // The limit comes from the settings here, so it holds for calls that name none; the 5000-byte
  // reply is refused at 1000 and passes when the call raises it to 8000.
  const Client small = client({.timeout = 30s, .body_limit = 1000});
  const auto refused = small.send({.url = kBase + "/big?token=SECRET"});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Body);
  EXPECT_EQ(refused.error().message,
            "error reading response body from url (https://updates.solvaro.test/big): the body is longer than 1000 bytes");
  const auto raised = small.send({.url = kBase + "/big", .body_limit = 8000});
  ASSERT_TRUE(raised) << raised.error().detail;
  EXPECT_EQ(raised->body.size(), 5000u);
  EXPECT_EQ(ClientSettings{}.body_limit, kDefaultBodyLimit);
}

// The message says what failed; the log line says why, in libcurl's words.
TEST_F(ClientTest, ACertificateFromAnotherAuthorityIsATlsFailureWhoseCauseIsLogged) {
  testing::TempDir other;
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a client reads it. The cloud keeps its old certificate; only the authority trusted by the
  // client changes.
  std::ofstream(other.path / "ca.pem") << fakes::make_test_ca({"elsewhere.test"}).ca_pem;
  auto transport = *read_test_transport((dir_->path / "transport.json").string());
  transport.ca_file = (other.path / "ca.pem").string();
  set_test_transport(transport);
  ASSERT_TRUE(init_logging({.folder = other.path / "logs", .to_stdout = false}));
  const auto result = client().send({.method = "POST", .url = kBase + "/nothing?key=SECRET"});
  // The loggers may still hold lines in memory; without the flush the file could be read before
  // the warning is in it.
  spdlog::apply_all([](const std::shared_ptr<spdlog::logger>& l) { l->flush(); });
  std::ifstream file(other.path / "logs" / "solvaro.log");
  const std::string log{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_TRUE(init_logging({.folder = other.path / "logs2", .to_stdout = true}));
  // The transport is shared by the process, so it is put back before the result is checked: a
  // failing ASSERT returns at once and would leave the wrong authority to later tests.
  set_test_transport(*read_test_transport((dir_->path / "transport.json").string()));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::Tls);
  EXPECT_EQ(to_error(result.error()).kind, core::ErrorKind::tls_failed);
  EXPECT_EQ(result.error().message.find("certificate problem"), std::string::npos) << result.error().message;
  const std::string line = "[core::net] [warning] POST error sending request for url (https://updates.solvaro.test/nothing): ";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_NE(log.find("(SSL certificate problem: unable to get local issuer certificate)"), std::string::npos) << log;
  EXPECT_EQ(log.find("SECRET"), std::string::npos);
}

TEST(ToError, KeepsTheMessageAndTellsTheKindsApart) {
  // Request and Body both become transport, so callers of core cannot tell them apart; the other
  // kinds keep one of their own.
  const std::pair<ErrorKind, core::ErrorKind> cases[] = {
      {ErrorKind::Build, core::ErrorKind::invalid_input}, {ErrorKind::Connect, core::ErrorKind::unreachable},
      {ErrorKind::Tls, core::ErrorKind::tls_failed},      {ErrorKind::Timeout, core::ErrorKind::timed_out},
      {ErrorKind::Request, core::ErrorKind::transport},   {ErrorKind::Body, core::ErrorKind::transport},
      {ErrorKind::Decode, core::ErrorKind::failed},
  };
  for (const auto& [net_kind, kind] : cases) {
    // The detail with its cause is dropped in the conversion; only the message goes on.
    const core::Error e = to_error(HttpError{net_kind, "the text", "the text (cause)"});
    EXPECT_EQ(e.kind, kind);
    EXPECT_EQ(e.message, "the text");
  }
}

TEST(DecodeError, CarriesTheReadersMessageInItsDetail) {
  const HttpError e = HttpError::decode("missing field `ok` at line 1 column 2");
  EXPECT_EQ(e.kind, ErrorKind::Decode);
  EXPECT_EQ(e.message, "error decoding response body");
  // The detail is the fixed message, a colon and the reader's text, so the position in the JSON is
  // found only there.
  EXPECT_EQ(e.detail, "error decoding response body: missing field `ok` at line 1 column 2");
}

}  // namespace
}  // namespace core::net
