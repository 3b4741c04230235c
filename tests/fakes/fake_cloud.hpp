// Loopback fakes of every cloud service the program talks to, behind one TLS
// server on 127.0.0.1 (port chosen by the system), routed by Host. The
// server's certificate names every host the fakes answer for and is signed
// by a CA made at start; tests reach the fakes by the services' real names
// through the HTTP client's test transport.
//
// Tests script data through with_world(), one-shot faults per route through
// push_fault(), and read back the request log and the connection counters.
//
//   FakeCloud cloud;
//   cloud.add_project("acme-prod", "key-1");
//   cloud.push_fault({"firestore.googleapis.com", "", ""}, Fault::drop());
#pragma once

#include <atomic>
#include <condition_variable>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fake_http.hpp"
#include "world.hpp"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace fakes {

// Hosts a test company may use beyond the services' own names and the
// built-in registry's addresses; any name under ".tenants.test" works too.
inline const std::vector<std::string> kTestCompanyHosts = {"api.acme.test", "evidence.acme.test", "api.other.test",
                                                          "updates.solvaro.test", "releases.solvaro.test"};

class FakeCloud {
 public:
  // Starts serving at once. Throws std::runtime_error when it cannot.
  explicit FakeCloud(std::vector<std::string> extra_hosts = {});
  ~FakeCloud();
  FakeCloud(const FakeCloud&) = delete;
  FakeCloud& operator=(const FakeCloud&) = delete;

  [[nodiscard]] std::uint16_t port() const { return port_; }
  [[nodiscard]] const std::string& ca_pem() const { return ca_pem_; }
  [[nodiscard]] const std::vector<std::string>& hosts() const { return hosts_; }
  // Writes DIR/ca.pem and DIR/transport.json (every named host at port 443).
  void write_transport(const std::filesystem::path& dir) const;

  void push_fault(Route route, Fault fault);
  [[nodiscard]] std::vector<LoggedRequest> requests() const;
  void clear_requests();
  [[nodiscard]] std::size_t tls_connections() const { return tls_connections_.load(); }
  [[nodiscard]] std::size_t request_count() const { return request_count_.load(); }
  // Body bytes of endless replies (Fault::endless) written or being written.
  [[nodiscard]] std::size_t endless_bytes() const { return endless_bytes_.load(); }
  // Waits until `count` replies are held after their requests were served
  // (Fault::hold_after_store); false when `timeout` passed first.
  [[nodiscard]] bool wait_for_held(std::size_t count, std::chrono::milliseconds timeout);
  // Called for every request as it arrives (after logging).
  void on_request(std::function<void(const LoggedRequest&)> listener);

  template <class F>
  decltype(auto) with_world(F&& f) {
    std::lock_guard lock(world_mutex_);
    return std::forward<F>(f)(world_);
  }

  // Conveniences over with_world for the common set-up.
  // No bucket: the project's default one.
  Project& add_project(std::string id, std::string api_key, std::string bucket = {});
  void add_user(const std::string& project, User user);
  std::string id_token(const std::string& project, const std::string& uid,
                       std::chrono::seconds lifetime = std::chrono::hours(1));
  // A service account whose custom tokens `project` accepts (when given) and
  // whose JWT grant the OAuth fake accepts.
  ServiceAccount add_service_account(const std::string& email, const std::string& project = {});
  void advance_clock(std::chrono::seconds by);

 private:
  struct Server;
  friend struct Server;
  void handle(const httplib::Request& request, httplib::Response& response);
  std::optional<Fault> take_fault(const FakeRequest& request);
  FakeReply dispatch(const FakeRequest& request);
  bool wait_or_stop(std::chrono::milliseconds delay);

  std::vector<std::string> hosts_;
  std::string bucket_suffix_;
  std::string ca_pem_;
  std::uint16_t port_ = 0;

  std::mutex world_mutex_;
  World world_;

  mutable std::mutex log_mutex_;
  std::vector<LoggedRequest> log_;
  std::function<void(const LoggedRequest&)> listener_;
  std::vector<std::pair<Route, std::vector<Fault>>> faults_;

  std::atomic<std::size_t> tls_connections_{0};
  std::atomic<std::size_t> request_count_{0};
  std::atomic<std::size_t> endless_bytes_{0};

  std::mutex stop_mutex_;
  std::condition_variable stop_signal_;
  bool stopping_ = false;
  std::size_t held_ = 0;  // under stop_mutex_, signalled on stop_signal_

  std::unique_ptr<Server> server_;
  std::thread thread_;
};

}  // namespace fakes
