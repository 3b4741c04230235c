#include "shell/plugins/http.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HEAP_HOOKS 1
// The sanitizer runtimes' allocator interface; g++ ships no header for it.
extern "C" {
std::size_t __sanitizer_get_current_allocated_bytes();
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*));
}
#else
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <system_error>
#include <thread>

#include "core/json/reader.hpp"
#include "shell/tests/plugins/call.hpp"

namespace shell::plugins {
namespace {

using testing::refused;

// Bytes the process holds on its heap now.
std::size_t heap_in_use() {
#ifdef HEAP_HOOKS
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Bytes allocated by every thread so far, counted by a sanitizer's hook;
// none in a build without one.
#ifdef HEAP_HOOKS
std::atomic<std::size_t> allocated_bytes{0};
void count_allocation(const volatile void*, std::size_t bytes) {
  allocated_bytes.fetch_add(bytes, std::memory_order_relaxed);
}
void ignore_free(const volatile void*) {}
std::optional<std::size_t> allocated_so_far() {
  static const bool counting = __sanitizer_install_malloc_and_free_hooks(count_allocation, ignore_free) != 0;
  if (!counting) return std::nullopt;
  return allocated_bytes.load();
}
#else
std::optional<std::size_t> allocated_so_far() {
  return std::nullopt;
}
#endif

// The refusal once the bodies held for the page would pass `limit` bytes.
std::string held_text(std::size_t limit) {
  return "the page's request and response bodies would pass " + std::to_string(limit) +
         " bytes: send, read or cancel some first";
}

// A loopback server; the scope allows it and nothing else.
class HttpPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen", req.get_header_value("X-Token"));
      res.set_content(req.method + " " + req.body, "text/plain");
    });
    server_.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.method + " " + req.body, "text/plain");
    });
    server_.Post("/see-other",
                 [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/echo", 303); });
    server_.Get("/away", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://foreign.example/steal", 302);
    });
    server_.Get("/loop",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop", 302); });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      res.set_content("late", "text/plain");
    });
    // "b" repeated, written from one small block: the server's copy of a
    // large body would blur what the tests below measure of the plugin's.
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content_provider(std::stoul(req.matches[1]), "application/octet-stream",
                               [](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                 static const std::string block(64 << 10, 'b');
                                 return sink.write(block.data(), std::min(length, block.size()));
                               });
    });
    server_.Get("/moved-with-body", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("the redirect's own body", "text/plain");
      res.set_redirect("/echo", 302);
    });
    server_.Get("/headers", [](const httplib::Request& req, httplib::Response& res) {
      std::string seen;
      for (const auto& [name, value] : req.headers) seen += name + ": " + value + "\n";
      res.set_content(seen, "text/plain");
    });
    // Promises 2,000 bytes, sends 1,000 and drops the connection.
    server_.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(2000, "application/octet-stream",
                               [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 sink.write(std::string(1000, 'c').data(), 1000);
                                 return false;
                               });
    });
    // "/drip/ok" sends 1,000 bytes, then 1,500 more once the test lets it
    // go; "/drip/cut" drops the connection there instead.
    server_.Get(R"(/drip/(ok|cut))", [this](const httplib::Request& req, httplib::Response& res) {
      const bool cut = req.matches[1] == "cut";
      res.set_chunked_content_provider("application/octet-stream",
                                       [this, cut](std::size_t offset, httplib::DataSink& sink) {
                                         if (offset == 0) return sink.write(std::string(1000, 'a').data(), 1000);
                                         drip_.wait();
                                         if (cut) return false;
                                         sink.write(std::string(1500, 'b').data(), 1500);
                                         sink.done();
                                         return true;
                                       });
    });
    server_.Put("/store", [this](const httplib::Request& req, httplib::Response& res) {
      stored_ = req.body;
      res.set_content(std::to_string(req.body.size()), "text/plain");
    });
    // "/moved/<status>" sends any request on to "/landed" with that status;
    // "/landed" writes down the method and body that reached it.
    const auto moved = [](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect("/landed", std::stoi(req.matches[1]));
    };
    const auto landed = [this](const httplib::Request& req, httplib::Response& res) {
      landed_ = req.method + " " + req.body;
      res.set_content("landed", "text/plain");
    };
    for (const auto add : {&httplib::Server::Get, &httplib::Server::Post, &httplib::Server::Put,
                           &httplib::Server::Patch, &httplib::Server::Delete}) {
      (server_.*add)(R"(/moved/(\d+))", moved);
      (server_.*add)("/landed", landed);
    }
    server_.set_logger([this](const httplib::Request&, const httplib::Response&) { ++requests_seen_; });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    base_ = "http://127.0.0.1:" + std::to_string(port_);
    pattern_ = base_ + "/*";
    entries_[0] = {acl::ScopeKind::Url, pattern_};
  }
  void TearDown() override {
    let_drip_go();
    server_.stop();
    thread_.join();
  }

  HttpScopes scopes() {
    return [this](std::string_view) -> core::Result<acl::CallScopes> {
      return acl::CallScopes{{acl::Scope{entries_, {}}}, {}};
    };
  }
  HttpPlugin plugin(HttpLimits limits = {}) { return HttpPlugin(limits, scopes()); }

  // Calls and waits for the answer, which a transfer gives from its own thread.
  static Outcome run(HttpPlugin& http, std::string_view command, std::string args) {
    std::promise<Outcome> answer;
    http.invoke(command, std::move(args), [&](Outcome o) { answer.set_value(std::move(o)); });
    return answer.get_future().get();
  }

  // A call whose answer comes later, from the transfer's thread.
  static std::future<Outcome> start(const std::function<void(Reply)>& call) {
    auto answer = std::make_shared<std::promise<Outcome>>();
    call([answer](Outcome o) { answer->set_value(std::move(o)); });
    return answer->get_future();
  }
  static std::future<Outcome> start_send(HttpPlugin& http, const std::string& rid) {
    return start([&](Reply reply) { http.invoke("fetch_send", R"({"rid":)" + rid + "}", std::move(reply)); });
  }
  static std::future<Outcome> start_read(HttpPlugin& http, const std::string& rid) {
    return start(
        [&](Reply reply) { http.invoke_for_bytes("fetch_read_body", R"({"rid":)" + rid + "}", std::move(reply)); });
  }
  // A call's answer, or a failure if none comes.
  static Outcome answer(std::future<Outcome>& call) {
    if (call.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return std::unexpected("no answer");
    return call.get();
  }
  // The next read of the body under `rid`, answered in bytes; a failure if
  // none comes, as when the plugin holds back a piece that has arrived.
  static Outcome read_body(HttpPlugin& http, const std::string& rid) {
    auto read = start_read(http, rid);
    return answer(read);
  }
  // Reads the body under `rid` until `bytes` came, the closing empty read
  // not taken: how many came, or the failure.
  static core::Result<std::size_t> read_bytes(HttpPlugin& http, const std::string& rid, std::size_t bytes) {
    std::size_t read = 0;
    while (read < bytes) {
      const Outcome piece = read_body(http, rid);
      if (!piece) return core::fail(piece.error());
      if (piece->empty()) break;
      read += piece->size();
    }
    return read;
  }
  void let_drip_go() {
    if (!drip_let_go_.exchange(true)) let_drip_go_.set_value();
  }

  // "fetch"'s arguments for a GET of `path`.
  std::string get(const std::string& path) const {
    return R"({"clientConfig":{"method":"GET","url":")" + base_ + path + R"("}})";
  }

  // fetch then fetch_send: the response record, or the failure.
  core::Result<core::json::Value> send(HttpPlugin& http, std::string config) {
    const Outcome rid = run(http, "fetch", R"({"clientConfig":)" + config + "}");
    if (!rid) return core::fail(rid.error());
    const Outcome response = run(http, "fetch_send", R"({"rid":)" + *rid + "}");
    if (!response) return core::fail(response.error());
    return core::json::parse(*response);
  }

  // The server counts a request once its answer is out, so a test that holds
  // the answers to `expected` requests waits for the count to catch up.
  int requests_after(int expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (requests_seen_ < expected && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return requests_seen_;
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::string base_;
  std::string pattern_;
  acl::ScopeEntry entries_[1];
  std::atomic<int> requests_seen_ = 0;
  std::string stored_;  // the last PUT's body
  std::string landed_;  // the method and body that reached "/landed"
  std::promise<void> let_drip_go_;
  std::shared_future<void> drip_ = let_drip_go_.get_future().share();
  std::atomic<bool> drip_let_go_ = false;
};

TEST_F(HttpPluginTest, SendsTheRequestAndHandsOverTheBodyOnce) {
  HttpPlugin http = plugin();
  const auto response = send(http, R"({"method":"POST","url":")" + base_ +
                                       R"(/echo","headers":[["X-Token","t1"]],"data":[104,105]})");
  ASSERT_TRUE(response) << response.error().message;
  EXPECT_EQ(response->find("status")->as_u64(), 200u);
  EXPECT_EQ(response->find("statusText")->as_string(), "OK");
  EXPECT_EQ(response->find("url")->as_string(), base_ + "/echo");
  bool seen = false;
  for (const auto& h : response->find("headers")->as_array()) {
    seen |= h.as_array()[0].as_string() == "X-Seen" && h.as_array()[1].as_string() == "t1";
  }
  EXPECT_TRUE(seen);
  const std::string body_rid = std::to_string(response->find("rid")->as_u64());
  EXPECT_EQ(run(http, "fetch_read_body", R"({"rid":)" + body_rid + "}"),
            refused("Command fetch_read_body refused: its answer is raw bytes"));
  EXPECT_EQ(read_body(http, body_rid), Outcome("POST hi"));
  EXPECT_EQ(read_body(http, body_rid), Outcome(""));  // all of it read
  EXPECT_EQ(read_body(http, body_rid), refused("the request id is not known"));
}

// The page reads while the body downloads: each read answers what came since
// the last (a piece at most), waits when nothing has, and the empty read
// after the last byte ends the body.
TEST_F(HttpPluginTest, ReadsTheBodyAsItComesAndTheEmptyReadEndsIt) {
  HttpPlugin http = plugin({.read_piece_bytes = 400});
  const Outcome rid = run(http, "fetch", R"({"clientConfig":{"method":"GET","url":")" + base_ + R"(/drip/ok"}})");
  ASSERT_TRUE(rid) << rid.error();
  auto sent = start_send(http, *rid);
  std::string body;
  while (body.size() < 1000) {
    const Outcome piece = read_body(http, *rid);
    ASSERT_TRUE(piece) << piece.error();
    ASSERT_FALSE(piece->empty());
    EXPECT_LE(piece->size(), 400u);
    body += *piece;
  }
  auto waiting = start_read(http, *rid);
  EXPECT_EQ(read_body(http, *rid), refused("the body is already being read"));
  EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);

  let_drip_go();
  for (Outcome piece = waiting.get(); !piece || !piece->empty(); piece = read_body(http, *rid)) {
    ASSERT_TRUE(piece) << piece.error();
    EXPECT_LE(piece->size(), 400u);
    body += *piece;
  }
  EXPECT_EQ(body, std::string(1000, 'a') + std::string(1500, 'b'));
  const Outcome response = sent.get();
  ASSERT_TRUE(response) << response.error();
  EXPECT_EQ(core::json::parse(*response)->find("rid")->as_u64(), std::stoull(*rid));
  EXPECT_EQ(read_body(http, *rid), refused("the request id is not known"));
}

// A read waiting on a transfer that fails is told the failure the send is.
TEST_F(HttpPluginTest, AReadWaitingOnAFailedTransferGetsItsFailure) {
  HttpPlugin http = plugin();
  const Outcome rid = run(http, "fetch", R"({"clientConfig":{"method":"GET","url":")" + base_ + R"(/drip/cut"}})");
  ASSERT_TRUE(rid) << rid.error();
  auto sent = start_send(http, *rid);
  for (std::size_t read = 0; read < 1000;) {
    const Outcome piece = read_body(http, *rid);
    ASSERT_TRUE(piece) << piece.error();
    read += piece->size();
  }
  auto waiting = start_read(http, *rid);
  let_drip_go();
  const Outcome failed = sent.get();
  ASSERT_FALSE(failed);
  EXPECT_EQ(waiting.get(), refused(failed.error()));
  EXPECT_EQ(read_body(http, *rid), refused("the request id is not known"));
}

TEST_F(HttpPluginTest, FollowsRedirectsOnlyWithinTheScope) {
  HttpPlugin http = plugin();
  const auto other = send(http, R"({"method":"POST","url":")" + base_ + R"(/see-other","data":[1]})");
  ASSERT_TRUE(other) << other.error().message;
  EXPECT_EQ(other->find("url")->as_string(), base_ + "/echo");
  const std::string body_rid = std::to_string(other->find("rid")->as_u64());
  EXPECT_EQ(read_body(http, body_rid), Outcome("GET "));

  EXPECT_EQ(send(http, R"({"method":"GET","url":")" + base_ + R"(/away"})").error().message,
            "url not allowed on the configured scope: http://foreign.example/steal");
  const auto loop = send(http, R"({"method":"GET","url":")" + base_ + R"(/loop","maxRedirections":3})");
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->find("status")->as_u64(), 302u);  // handed back once the redirections run out
}

// As browsers do: 303 goes on as a bodiless GET (a HEAD stays a HEAD); 301
// and 302 do so only after a POST; every other method, and every method
// after 307 and 308, goes on as it was, with its body.
TEST_F(HttpPluginTest, EachRedirectStatusKeepsOrDropsTheMethodAndBodyAsBrowsersDo) {
  HttpPlugin http = plugin();
  for (const int status : {301, 302, 303, 307, 308}) {
    for (const std::string method : {"GET", "HEAD", "POST", "post", "PUT", "PATCH", "DELETE"}) {
      const bool bodiless = method == "GET" || method == "HEAD";
      const bool to_get =
          status == 303 ? method != "HEAD" : (status <= 302 && (method == "POST" || method == "post"));
      const std::string sent = method == "post" ? "POST" : method;
      const std::string wanted = to_get ? "GET " : sent + (bodiless ? " " : " hi");
      landed_.clear();
      const auto response =
          send(http, R"({"method":")" + method + R"(","url":")" + base_ + "/moved/" + std::to_string(status) +
                         '"' + (bodiless ? "" : R"(,"data":[104,105])") + "}");
      ASSERT_TRUE(response) << response.error().message;
      EXPECT_EQ(response->find("url")->as_string(), base_ + "/landed");
      EXPECT_EQ(landed_, wanted) << method << " moved with " << status;
      ASSERT_TRUE(run(http, "fetch_cancel_body",
                      R"({"rid":)" + std::to_string(response->find("rid")->as_u64()) + "}"));
    }
  }
}

TEST_F(HttpPluginTest, RefusesBadCallsBeforeAnythingIsSent) {
  HttpPlugin http = plugin();
  struct Case {
    std::string config;
    std::string message;
  };
  for (const Case& c : {
           Case{R"({"method":"GET","url":"https://example.com/"})",
                "url not allowed on the configured scope: https://example.com/"},
           Case{R"({"method":"GET","url":")" + base_ + R"(@foreign.example/x"})",
                "url not allowed on the configured scope: " + base_ + "@foreign.example/x"},
           Case{R"({"method":"GET","url":")" + base_ + R"(/echo","headers":[["X","a\r\nHost: evil"]]})",
                "invalid header: X"},
           Case{R"({"url":")" + base_ + R"("})",
                "invalid args `clientConfig` for command `fetch`: missing field `method`"},
           // A line break in the method would put a second request on the wire.
           Case{R"({"method":"GET /echo HTTP/1.1\r\nHost: x\r\n\r\nPOST","url":")" + base_ + R"(/echo"})",
                "invalid method: GET /echo HTTP/1.1\r\nHost: x\r\n\r\nPOST"},
           Case{R"({"method":"GET\n","url":")" + base_ + R"(/echo"})", "invalid method: GET\n"},
           Case{R"({"method":"G ET","url":")" + base_ + R"(/echo"})", "invalid method: G ET"},
           Case{R"({"method":"TRACE","url":")" + base_ + R"(/echo"})", "invalid method: TRACE"},
       }) {
    EXPECT_EQ(run(http, "fetch", R"({"clientConfig":)" + c.config + "}"), refused(c.message)) << c.config;
  }
  EXPECT_EQ(run(http, "fetch_send", R"({"rid":99})"), refused("the request id is not known"));
  EXPECT_EQ(
      run(http, "fetch_send", "{}"),
      refused("invalid args `rid` for command `fetch_send`: command fetch_send missing required key rid"));
  EXPECT_EQ(run(http, "fetch_all", "{}"), refused("Command plugin:http|fetch_all not found"));
  EXPECT_EQ(requests_seen_, 0);
}

// Calls "fetch" with raw bytes beside its arguments, as a page's upload does.
Outcome fetch_with_body(HttpPlugin& http, std::string config, std::string body) {
  std::promise<Outcome> answer;
  http.invoke_with_body("fetch", R"({"clientConfig":)" + config + "}", std::move(body),
                        [&](Outcome o) { answer.set_value(std::move(o)); });
  return answer.get_future().get();
}

// Raw bytes arrive as they are, every byte value included, under the same
// checks as any request; a body given twice, or raw bytes to another
// command, is refused before anything is sent.
TEST_F(HttpPluginTest, SendsRawBytesAsTheBodyUnderTheSameChecks) {
  HttpPlugin http = plugin();
  std::string bytes;
  for (int i = 0; i < 3 * 256 + 1; ++i) bytes.push_back(static_cast<char>(i % 256));
  const std::string put = R"({"method":"PUT","url":")" + base_ + R"(/store")";
  const Outcome rid = fetch_with_body(http, put + "}", bytes);
  ASSERT_TRUE(rid) << rid.error();
  const Outcome sent = run(http, "fetch_send", R"({"rid":)" + *rid + "}");
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ(stored_, bytes);
  const int seen = requests_after(1);

  struct Case {
    std::string config;
    std::string message;
  };
  for (const Case& c : {
           Case{put + R"(,"data":[104,105]})", "the body is given twice: send `data` or the raw bytes, not both"},
           Case{R"({"method":"PUT","url":"https://example.com/store"})",
                "url not allowed on the configured scope: https://example.com/store"},
           Case{put + R"(,"headers":[["Content-Length","1"]]})", "forbidden header: Content-Length"},
       }) {
    EXPECT_EQ(fetch_with_body(http, c.config, "hi"), refused(c.message)) << c.config;
  }
  std::promise<Outcome> other;
  http.invoke_with_body("fetch_send", R"({"rid":1})", "hi", [&](Outcome o) { other.set_value(std::move(o)); });
  EXPECT_EQ(other.get_future().get(), refused("Command fetch_send refused: it takes no body"));
  EXPECT_EQ(requests_seen_, seen);
}

// The client writes the headers that frame the request and name its host;
// from the page they would pick another virtual host or smuggle a request.
TEST_F(HttpPluginTest, RefusesHeadersThatFrameTheRequestWithoutSendingAnything) {
  HttpPlugin http = plugin();
  for (const std::string name : {"Host", "host", "HOST", "Content-Length", "Transfer-Encoding", "Connection",
                                 "Upgrade", "TE", "te", "Trailer", "Expect", "Keep-Alive", "Proxy-Authorization",
                                 "proxy-connection", "PROXY-x"}) {
    const std::string config = R"({"method":"POST","url":")" + base_ + R"(/echo","headers":[[")" + name +
                               R"(","2"]],"data":[120,120,120,120,120]})";
    const auto sent = send(http, config);
    ASSERT_FALSE(sent) << name;
    EXPECT_EQ(sent.error().message, "forbidden header: " + name);
  }
  EXPECT_EQ(requests_seen_, 0);
}

// A name is a token and a value one line: libcurl reads "Name;" as its own
// form of a header, and a NUL ends the line it writes, so anything else
// would reach the server as a header the check above never saw.
TEST_F(HttpPluginTest, RefusesHeaderNamesAndValuesThatAreNotPlainTextWithoutSendingAnything) {
  HttpPlugin http = plugin();
  struct Case {
    std::string header;  // the JSON pair
    std::string name;    // as the refusal names it
  };
  for (const Case& c : {
           Case{R"(["Host;other-bucket.storage.example\u0000","x"])", std::string("Host;other-bucket.storage.example\0", 34)},
           Case{R"(["Content-Length;",""])", "Content-Length;"},
           Case{R"(["X-Token;","a"])", "X-Token;"},
           Case{R"(["Host\u0000X-Token","a"])", std::string("Host\0X-Token", 12)},
           Case{R"(["X-Token","a\u0000b"])", "X-Token"},
           Case{R"(["X-Token","a\r\nContent-Length: 0"])", "X-Token"},
           Case{R"(["X-Token","a\nb"])", "X-Token"},
           Case{R"(["X-Token\r\nHost","a"])", "X-Token\r\nHost"},
           Case{R"(["Host:","x"])", "Host:"},
           Case{R"(["X Token","a"])", "X Token"},
           Case{R"([" Host ","x"])", " Host "},
           Case{R"(["\tHOST","x"])", "\tHOST"},
           Case{R"(["","x"])", ""},
       }) {
    // A POST whose body holds a second request, as a short body would smuggle it.
    const std::string config = R"({"method":"POST","url":")" + base_ + R"(/echo","headers":[)" + c.header +
                               R"(],"data":[71,69,84,32,47,101,99,104,111,32,72,84,84,80,47,49,46,49,13,10,13,10]})";
    const auto sent = send(http, config);
    ASSERT_FALSE(sent) << c.header;
    EXPECT_EQ(sent.error().message, "invalid header: " + c.name) << c.header;
  }
  EXPECT_EQ(requests_seen_, 0);
}

// Only the framing headers are the client's: names that merely begin like
// one, and every token character, reach the server as the page wrote them.
TEST_F(HttpPluginTest, SendsEveryOtherHeaderAsWritten) {
  HttpPlugin http = plugin();
  for (const std::string name : {"X-Token", "Content-Type", "Authorization", "Idempotency-Key", "If-None-Match",
                                 "Hostname", "Upgrade-Insecure-Requests", "Expect-CT", "Tea", "Connections",
                                 "Proxy", "X!#$%&'*+-.^_`|~09"}) {
    const auto response = send(http, R"({"method":"GET","url":")" + base_ + R"(/headers","headers":[[")" + name +
                                          R"(","v 1"]]})");
    ASSERT_TRUE(response) << name << ": " << response.error().message;
    const auto seen = read_body(http, std::to_string(response->find("rid")->as_u64()));
    ASSERT_TRUE(seen) << name;
    EXPECT_NE(seen->find(name + ": v 1\n"), std::string::npos) << name << " not in:\n" << *seen;
  }
}

TEST_F(HttpPluginTest, AMethodInLowerCaseIsSentAsItsStandardName) {
  HttpPlugin http = plugin();
  const auto response = send(http, R"({"method":"post","url":")" + base_ + R"(/echo","data":[120]})");
  ASSERT_TRUE(response) << response.error().message;
  const std::string body_rid = std::to_string(response->find("rid")->as_u64());
  EXPECT_EQ(read_body(http, body_rid), Outcome("POST x"));
}

TEST_F(HttpPluginTest, ABodyPastTheCapEndsTheTransferAndKeepsNothing) {
  HttpPlugin http = plugin({.max_body_bytes = 100'000});
  const auto at_cap = send(http, R"({"method":"GET","url":")" + base_ + R"(/bytes/100000"})");
  ASSERT_TRUE(at_cap) << at_cap.error().message;
  const auto past = send(http, R"({"method":"GET","url":")" + base_ + R"(/bytes/100001"})");
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message, "error sending request for url (" + base_ +
                                      "/bytes/100001): response body larger than 100000 bytes");
  // Nothing of the refused body is kept: its id was the next one.
  const std::uint64_t next = at_cap->find("rid")->as_u64() + 1;
  EXPECT_EQ(read_body(http, std::to_string(next)),
            refused("the request id is not known"));
}

TEST_F(HttpPluginTest, UnreadBodiesShareOneBudgetThatReadingGivesBack) {
  HttpPlugin http = plugin({.max_body_bytes = 2000, .max_held_bytes = 64'000});
  const std::string budget_text = held_text(64'000);
  const auto fetch = [&](int bytes) {
    return send(http, R"({"method":"GET","url":")" + base_ + "/bytes/" + std::to_string(bytes) + R"("})");
  };
  std::vector<std::uint64_t> kept;
  for (int i = 0; i < 64; ++i) {
    const auto response = fetch(1000);
    ASSERT_TRUE(response) << i << ": " << response.error().message;
    kept.push_back(response->find("rid")->as_u64());
  }
  const int seen = requests_after(64);
  const auto refused_65th = fetch(1000);
  ASSERT_FALSE(refused_65th);
  EXPECT_EQ(refused_65th.error().message, budget_text);
  EXPECT_EQ(requests_seen_, seen);  // refused before it was sent

  // Reading one body, or cancelling one, makes room for exactly one more.
  ASSERT_TRUE(read_body(http, std::to_string(kept[0])));
  ASSERT_TRUE(run(http, "fetch_cancel_body", R"({"rid":)" + std::to_string(kept[1]) + "}"));
  ASSERT_TRUE(fetch(1000));
  // A body arriving past what is left fails, and gives its part back.
  const auto past = fetch(1500);
  ASSERT_FALSE(past);
  EXPECT_EQ(past.error().message, budget_text);
  EXPECT_TRUE(fetch(1000));
  EXPECT_EQ(fetch(1).error().message, budget_text);
}

// A transfer cut part-way gives back what it had taken, however often it happens.
TEST_F(HttpPluginTest, ATransferCutPartWayGivesItsShareOfTheBudgetBack) {
  HttpPlugin http = plugin({.max_held_bytes = 2000});
  for (int i = 0; i < 3; ++i) {
    const auto cut = send(http, R"({"method":"GET","url":")" + base_ + R"(/cut"})");
    ASSERT_FALSE(cut) << i;
    EXPECT_NE(cut.error().message, held_text(2000)) << i;
  }
  const auto whole = send(http, R"({"method":"GET","url":")" + base_ + R"(/bytes/2000"})");
  EXPECT_TRUE(whole) << whole.error().message;
}

TEST_F(HttpPluginTest, ABodyNeverReadIsDroppedAfterItsLifetime) {
  HttpPlugin http = plugin({.unread_body_lifetime = std::chrono::milliseconds(0)});
  const auto response = send(http, R"({"method":"GET","url":")" + base_ + R"(/echo"})");
  ASSERT_TRUE(response) << response.error().message;
  const std::string body_rid = std::to_string(response->find("rid")->as_u64());
  EXPECT_EQ(read_body(http, body_rid), refused("the request id is not known"));
}

// A reloaded page never sends what it registered nor reads what it was sent.
TEST_F(HttpPluginTest, APageGoneTakesItsRequestsTransfersAndBodiesWithIt) {
  HttpPlugin http = plugin({.max_held_bytes = 2000});
  const Outcome registered = run(http, "fetch", R"({"clientConfig":{"method":"PUT","url":")" + base_ +
                                                    R"(/store","data":[1,2,3]}})");
  ASSERT_TRUE(registered);
  const auto kept = send(http, R"({"method":"GET","url":")" + base_ + R"(/bytes/1500"})");
  ASSERT_TRUE(kept) << kept.error().message;
  const Outcome slow = run(http, "fetch", get("/slow"));
  ASSERT_TRUE(slow);
  std::promise<Outcome> in_flight;
  http.invoke("fetch_send", R"({"rid":)" + *slow + "}", [&](Outcome o) { in_flight.set_value(std::move(o)); });

  http.page_left();
  EXPECT_EQ(in_flight.get_future().get(), refused("Request cancelled"));
  EXPECT_EQ(run(http, "fetch_send", R"({"rid":)" + *registered + "}"), refused("the request id is not known"));
  EXPECT_EQ(read_body(http, std::to_string(kept->find("rid")->as_u64())), refused("the request id is not known"));
  EXPECT_EQ(stored_, "");
  // The unread body's share of the budget came back.
  EXPECT_TRUE(send(http, R"({"method":"GET","url":")" + base_ + R"(/bytes/1500"})"));
}

// Request ids go on across pages: a transfer of the page gone ends after
// the next page registered its first request, and takes its own id out.
TEST_F(HttpPluginTest, RequestIdsGoOnAfterAPageLeaves) {
  std::promise<void> open;
  std::shared_future<void> opened = open.get_future().share();
  // Transfers wait for the test to let them run.
  HttpPlugin http({}, scopes(), [opened](TaskThreads::Work work) {
    return std::jthread([opened, work = std::move(work)](std::stop_token stop) {
      opened.wait();
      work(std::move(stop));
    });
  });
  const Outcome left = run(http, "fetch", get("/echo"));
  ASSERT_TRUE(left) << left.error();
  auto leaving = start_send(http, *left);
  http.page_left();
  const Outcome fresh = run(http, "fetch", get("/echo"));
  open.set_value();
  ASSERT_TRUE(fresh) << fresh.error();
  EXPECT_NE(*fresh, *left);
  EXPECT_EQ(answer(leaving), refused("Request cancelled"));
  const Outcome sent = run(http, "fetch_send", R"({"rid":)" + *fresh + "}");
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ(read_body(http, *fresh), Outcome("GET "));
}

// A read may come before the send: it waits, and the body comes to it.
TEST_F(HttpPluginTest, AReadBeforeTheSendWaitsForTheBody) {
  HttpPlugin http = plugin();
  const Outcome rid = run(http, "fetch", get("/echo"));
  ASSERT_TRUE(rid) << rid.error();
  auto waiting = start_read(http, *rid);
  EXPECT_EQ(waiting.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  const Outcome sent = run(http, "fetch_send", R"({"rid":)" + *rid + "}");
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ(answer(waiting), Outcome("GET "));
  EXPECT_EQ(read_body(http, *rid), Outcome(""));
}

// A read waiting for bytes is told when its request is cancelled or its page
// goes, whether the request was sent or not.
TEST_F(HttpPluginTest, ACancelOrThePageLeavingAnswersAWaitingRead) {
  struct Case {
    bool sent;
    bool page_leaves;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(std::string(c.sent ? "sent, " : "not sent, ") + (c.page_leaves ? "page left" : "cancelled"));
    HttpPlugin http = plugin();
    const Outcome rid = run(http, "fetch", get("/drip/ok"));
    ASSERT_TRUE(rid) << rid.error();
    std::future<Outcome> sent;
    if (c.sent) {
      sent = start_send(http, *rid);
      EXPECT_EQ(read_bytes(http, *rid, 1000), core::Result<std::size_t>(1000));
    }
    auto waiting = start_read(http, *rid);
    if (c.page_leaves) {
      http.page_left();
    } else {
      ASSERT_TRUE(run(http, "fetch_cancel", R"({"rid":)" + *rid + "}"));
    }
    EXPECT_EQ(answer(waiting), refused("Request cancelled"));
    if (c.sent) {
      EXPECT_EQ(answer(sent), refused("Request cancelled"));
    } else {
      EXPECT_EQ(run(http, "fetch_send", R"({"rid":)" + *rid + "}"),
                refused(c.page_leaves ? "the request id is not known" : "Request cancelled"));
    }
    EXPECT_EQ(read_body(http, *rid), refused("the request id is not known"));
  }
}

// A redirect followed is the plugin's business: its own body never reaches
// a read, even one waiting from before the send.
TEST_F(HttpPluginTest, ARedirectsOwnBodyNeverReachesThePage) {
  HttpPlugin http = plugin();
  const Outcome rid = run(http, "fetch", get("/moved-with-body"));
  ASSERT_TRUE(rid) << rid.error();
  auto first = start_read(http, *rid);
  const Outcome sent = run(http, "fetch_send", R"({"rid":)" + *rid + "}");
  ASSERT_TRUE(sent) << sent.error();
  EXPECT_EQ(core::json::parse(*sent)->find("url")->as_string(), base_ + "/echo");
  std::string body;
  for (Outcome piece = answer(first); !piece || !piece->empty(); piece = read_body(http, *rid)) {
    ASSERT_TRUE(piece) << piece.error();
    body += *piece;
  }
  EXPECT_EQ(body, "GET ");
}

// A send refused because unread bodies spent the budget tells a read that
// was waiting for its body the same.
TEST_F(HttpPluginTest, ASendRefusedForTheSpentBudgetAnswersTheReadThatWaited) {
  HttpPlugin http = plugin({.max_held_bytes = 2000});
  ASSERT_TRUE(send(http, R"({"method":"GET","url":")" + base_ + R"(/bytes/2000"})"));
  const Outcome rid = run(http, "fetch", get("/echo"));
  ASSERT_TRUE(rid) << rid.error();
  auto waiting = start_read(http, *rid);
  EXPECT_EQ(run(http, "fetch_send", R"({"rid":)" + *rid + "}"), refused(held_text(2000)));
  EXPECT_EQ(answer(waiting), refused(held_text(2000)));
}

// An upload waits in memory from "fetch" until its request ends, so it takes
// its part of the budget: past it "fetch" is refused, and the part comes
// back once the request is sent and done, cancelled, or its page gone.
TEST_F(HttpPluginTest, UploadsWaitingToBeSentTakeTheirPartOfTheBudget) {
  constexpr std::size_t kUpload = 8u << 20;
  constexpr std::size_t kBudget = 2 * kUpload + 1000;
  HttpPlugin http = plugin({.max_held_bytes = kBudget});
  const auto upload = [&] {
    return fetch_with_body(http, R"({"method":"PUT","url":")" + base_ + R"(/store"})", std::string(kUpload, 'u'));
  };
  const Outcome first = upload();
  const Outcome second = upload();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(upload(), refused(held_text(kBudget)));

  ASSERT_TRUE(run(http, "fetch_send", R"({"rid":)" + *first + "}"));
  EXPECT_EQ(stored_.size(), kUpload);
  const Outcome third = upload();
  ASSERT_TRUE(third);
  EXPECT_EQ(upload(), refused(held_text(kBudget)));

  ASSERT_TRUE(run(http, "fetch_cancel", R"({"rid":)" + *second + "}"));
  EXPECT_EQ(run(http, "fetch_send", R"({"rid":)" + *second + "}"), refused("Request cancelled"));
  ASSERT_TRUE(upload());
  EXPECT_EQ(upload(), refused(held_text(kBudget)));

  http.page_left();
  EXPECT_TRUE(upload());
  EXPECT_TRUE(upload());
  EXPECT_EQ(requests_after(1), 1);  // the cancelled one never went out
}

// Bodies the page read down to their last byte and keeps hold no more than
// the budget counts: past it the plugin refuses more, however many the page
// asks for.
TEST_F(HttpPluginTest, BodiesReadDownToTheirLastByteAndKeptHoldNoMoreThanTheBudget) {
  constexpr std::size_t kRead = 8u << 20;
  constexpr std::size_t kBudget = 16u << 20;
  HttpPlugin http = plugin({.max_body_bytes = kRead + 1, .max_held_bytes = kBudget});
  const std::size_t before = heap_in_use();
  int kept = 0;
  for (int i = 0; i < 24; ++i) {
    const auto sent =
        send(http, R"({"method":"GET","url":")" + base_ + "/bytes/" + std::to_string(kRead + 1) + R"("})");
    if (!sent) {
      EXPECT_EQ(sent.error().message, held_text(kBudget)) << i;
      continue;
    }
    ++kept;
    const std::string rid = std::to_string(sent->find("rid")->as_u64());
    EXPECT_EQ(read_bytes(http, rid, kRead), core::Result<std::size_t>(kRead)) << i;
  }
  const std::size_t held = heap_in_use() - std::min(before, heap_in_use());
  EXPECT_GT(kept, 0);
  EXPECT_LE(held, kBudget) << kept << " bodies, each read but for its last byte, hold " << held << " bytes";
}

// A body that came faster than the page read it is handed out as it was
// kept: the reads move out what came, so the body is copied once, as it
// comes, and not again for each read.
TEST_F(HttpPluginTest, ALargeBodyReadSlowlyIsCopiedOnce) {
  if (!allocated_so_far()) GTEST_SKIP() << "the bytes allocated are counted by a sanitizer's hook";
  const HttpLimits limits;  // the program's own
  constexpr std::size_t kBody = 64u << 20;
  HttpPlugin http = plugin();
  const Outcome rid = run(http, "fetch", get("/bytes/" + std::to_string(kBody)));
  ASSERT_TRUE(rid) << rid.error();
  const std::size_t start = *allocated_so_far();
  ASSERT_TRUE(run(http, "fetch_send", R"({"rid":)" + *rid + "}"));  // all of it in, none read
  const std::size_t arrived = *allocated_so_far();
  EXPECT_EQ(read_bytes(http, *rid, kBody), core::Result<std::size_t>(kBody));
  const std::size_t read = *allocated_so_far();
  EXPECT_LT(read - arrived, limits.read_piece_bytes) << "reading it allocated " << read - arrived << " bytes";
  EXPECT_LE(read - start, kBody + 2 * limits.read_piece_bytes)
      << "a body of " << kBody << " bytes cost " << read - start << " bytes allocated";
}

TEST_F(HttpPluginTest, AThreadThatCannotStartAnswersAnErrorAndTheDestructorReturns) {
  HttpPlugin http({}, scopes(), [](TaskThreads::Work) -> std::jthread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  });
  const auto failed = send(http, R"({"method":"GET","url":")" + base_ + R"(/echo"})");
  ASSERT_FALSE(failed);
  EXPECT_TRUE(failed.error().message.starts_with("could not start the request: could not start a thread: "))
      << failed.error().message;
  EXPECT_EQ(requests_seen_, 0);
}

TEST_F(HttpPluginTest, GivesUpAtTheRequestTimeLimit) {
  HttpPlugin http = plugin({.request_timeout = std::chrono::milliseconds(300)});
  const auto slow = send(http, R"({"method":"GET","url":")" + base_ + R"(/slow"})");
  ASSERT_FALSE(slow);
  EXPECT_TRUE(slow.error().message.starts_with("error sending request for url (" + base_ + "/slow): Timeout"))
      << slow.error().message;
}

}  // namespace
}  // namespace shell::plugins
