// A W3C WebDriver client for the real-window tests: one session of a
// WebKitWebDriver already listening on a loopback port, whose browser is a
// program of ours started with "--automation".
#pragma once

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace shell::testing {

// A loopback port that was free a moment ago, for the driver to listen on.
inline int free_port() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

class WebDriverSession {
 public:
  using json = nlohmann::json;

  // Waits for the driver on `port`, then starts `binary` with `args` as its browser.
  WebDriverSession(int port, const std::string& binary, const std::vector<std::string>& args)
      : client_(std::make_unique<httplib::Client>("127.0.0.1", port)) {
    client_->set_read_timeout(60, 0);
    for (int i = 0; i < 100 && !client_->Get("/status"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    json caps = {{"capabilities",
                  {{"alwaysMatch", {{"webkitgtk:browserOptions", {{"binary", binary}, {"args", args}}}}}}}};
    session_ = post("/session", caps)["value"]["sessionId"].get<std::string>();
    post(path("/timeouts"), {{"script", 20000}});
  }

  ~WebDriverSession() {
    if (!session_.empty()) client_->Delete(("/session/" + session_).c_str());
  }

  std::string path(const std::string& tail) const { return "/session/" + session_ + tail; }

  json post(const std::string& p, const json& body) {
    auto res = client_->Post(p.c_str(), body.dump(), "application/json");
    if (!res) throw std::runtime_error("WebDriver did not answer " + p);
    return json::parse(res->body);
  }

  json get(const std::string& p) {
    auto res = client_->Get(p.c_str());
    if (!res) throw std::runtime_error("WebDriver did not answer " + p);
    return json::parse(res->body);
  }

  // Runs `body` as an async function in the page and returns what it returns;
  // a throw comes back as {"thrown": text}. The arguments are `a` in the body.
  json run(const std::string& body, const json& args = json::array()) {
    std::string script =
        "const done = arguments[arguments.length - 1];"
        "(async (...a) => {" +
        body +
        "})(...Array.from(arguments).slice(0, -1))"
        ".then(v => done(v === undefined ? null : v), e => done({thrown: String(e)}));";
    return post(path("/execute/async"), {{"script", script}, {"args", args}})["value"];
  }

 private:
  std::unique_ptr<httplib::Client> client_;
  std::string session_;
};

}  // namespace shell::testing
