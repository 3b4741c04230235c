/*
 * Redirects libcurl transfers to loopback ports, so that requests for real host names reach local
 * fakes. One mutex-guarded state holds the override, filled either by set_test_transport or, on
 * the first transfer, from the JSON file the environment variable names. Each transfer then copies
 * the override and turns it into a connect-to rule, a CA file and a proxy setting on its own
 * handle. With no override the handle stays untouched.
 */
#include "core/net/test_transport.hpp"

#include <fmt/format.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/json/reader.hpp"
#include "core/net/test_transport_apply.hpp"

namespace core::net {

namespace {

struct State {
  std::mutex mutex;
  // Also set when a test chooses the transport itself, so the variable is consulted at most once
  // per process.
  bool environment_read = false;
  std::optional<TestTransport> transport;
  std::optional<std::string> failure;  // a named file that could not be read
};

State& state() {
  static State s;
  return s;
}

// A loopback port that is bound but never listens, so connecting to it is
// refused at once. Held for the life of the process.
Result<std::uint16_t> closed_port() {
  // The initializer runs once, even with concurrent callers, and its result is kept: a failure to
  // reserve the port is returned to every later caller too.
  static const Result<std::uint16_t> port = []() -> Result<std::uint16_t> {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail("test transport: no socket for the closed port");
    sockaddr_in address{};
    // The port stays zero, which lets the kernel pick a free one; getsockname then reports which.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      return fail("test transport: cannot reserve a closed port");
    }
    return ntohs(address.sin_port);
  }();
  return port;
}

bool is_loopback(const std::string& host) {
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

}  // namespace

void set_test_transport(std::optional<TestTransport> transport) {
  std::lock_guard lock(state().mutex);
  state().environment_read = true;  // a test's own choice wins over the variable
  // Otherwise an earlier failed read would keep failing requests despite the new choice.
  state().failure.reset();
  state().transport = std::move(transport);
}

Result<TestTransport> read_test_transport(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(fmt::format("test transport: cannot read {}", path));
  std::stringstream text;
  text << in.rdbuf();
  const auto parsed = json::parse(text.str());
  if (!parsed) return std::unexpected(parsed.error().context(fmt::format("test transport: {}", path)));
  const json::Value& root = *parsed;
  const json::Value* ca = root.is_object() ? root.find("ca_file") : nullptr;
  const json::Value* hosts = root.is_object() ? root.find("hosts") : nullptr;
  if (ca == nullptr || !ca->is_string() || hosts == nullptr || !hosts->is_object()) {
    return fail(fmt::format("test transport: {} needs a text \"ca_file\" and an object \"hosts\"", path));
  }
  TestTransport transport{.ca_file = std::string(ca->as_string())};
  for (const auto& member : hosts->as_object()) {
    // The kind is checked before as_u64 reads the value, and the range keeps the cast below from
    // truncating: 65535 passes, 0 and 65536 are refused.
    if (member.value.kind() != json::Kind::u64 || member.value.as_u64() == 0 || member.value.as_u64() > 65535) {
      return fail(fmt::format("test transport: the port of {} is not a port number", member.key));
    }
    transport.hosts[member.key.str()] = static_cast<std::uint16_t>(member.value.as_u64());
  }
  return transport;
}

Result<AppliedTransport> apply_test_transport(CURL* handle, const std::string& host, std::uint16_t port) {
  std::optional<TestTransport> transport;
  {
    // Held across the file read, so concurrent first requests wait for its outcome; the copy taken
    // at the end lets the rest run unlocked.
    std::lock_guard lock(state().mutex);
    if (!state().environment_read) {
      state().environment_read = true;
      if (const char* path = std::getenv("SOLVARO_TEST_TRANSPORT"); path != nullptr && *path != '\0') {
        auto read = read_test_transport(path);
        if (read) {
          state().transport = std::move(*read);
        } else {
          state().failure = read.error().message;
        }
      }
    }
    if (state().failure) return fail(*state().failure);
    transport = state().transport;
  }
  AppliedTransport applied;
  if (!transport) return applied;

  std::string rule;
  if (const auto it = transport->hosts.find(fmt::format("{}:{}", host, port)); it != transport->hosts.end()) {
    rule = fmt::format("{}:{}:127.0.0.1:{}", host, port, it->second);
  } else if (!is_loopback(host)) {
    // Empty host and port fields match any address, so an unmapped host is refused locally instead
    // of reaching the network. An unmapped loopback host gets no rule and connects as addressed.
    rule = fmt::format("::127.0.0.1:{}", TRY(closed_port()));
  }
  if (!rule.empty()) {
    applied.connect_to.reset(curl_slist_append(nullptr, rule.c_str()));
    curl_easy_setopt(handle, CURLOPT_CONNECT_TO, applied.connect_to.get());
  }
  curl_easy_setopt(handle, CURLOPT_CAINFO, transport->ca_file.c_str());
  curl_easy_setopt(handle, CURLOPT_CAPATH, nullptr);
  // An empty string turns proxies off, including those from the environment; a proxy would
  // otherwise carry the request elsewhere.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  return applied;
}

}  // namespace core::net
