/*
 * Runs one TLS server on a loopback port that plays many hosts at once. Each request goes through
 * handle, which logs it, takes a planned fault if one matches, and otherwise has dispatch choose
 * the fake service by host name. Three locks split the state: world_mutex_ guards the services'
 * data, log_mutex_ the log, the faults and the listener, and stop_mutex_ the stop flag and the
 * count of held requests. Tests read the port and the CA from the files of write_transport. On
 * destruction the waiting handlers are woken before the server thread is joined.
 */
#include "fake_cloud.hpp"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

#include "services.hpp"
#include "test_ca.hpp"

namespace fakes {

namespace {

// These names go into hosts_, from which both the certificate and the transport file are made. A
// "*." entry covers one label, as in host_matches.
const std::vector<std::string> kServiceHosts = {
    "identitytoolkit.googleapis.com", "securetoken.googleapis.com", "firestore.googleapis.com",
    "firebasestorage.googleapis.com", "storage.googleapis.com",     "*.storage.googleapis.com",
    "oauth2.googleapis.com",          "accounts.google.com",        "*.tenants.test",
    "access.halvern.co.uk",
};

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The built-in registry's settings: the hosts of its addresses, its OAuth
// clients and a project's default bucket, so the fakes stand in for them
// without a second list.
struct RegistrySettings {
  std::vector<std::string> hosts;
  std::vector<OAuthClient> clients;
  std::string bucket_suffix = ".firebasestorage.app";
};

// Without FAKES_REGISTRY_SETTINGS the result is the defaults: no hosts, no clients and the
// built-in bucket suffix.
RegistrySettings read_registry_settings() {
  RegistrySettings settings;
#ifdef FAKES_REGISTRY_SETTINGS
  std::ifstream in(FAKES_REGISTRY_SETTINGS);
  std::map<std::string, std::string> values;
  for (std::string line; std::getline(in, line);) {
    // The first "=" splits the line, so a value may itself contain "=". Nothing is trimmed, and a
    // key given twice keeps its last value.
    const auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  for (const auto& [key, value] : values) {
    if (value.starts_with("https://")) {
      const std::string rest = value.substr(8);
      settings.hosts.push_back(lower(rest.substr(0, rest.find_first_of("/:"))));
    }
  }
  for (const char* key : {"GOOGLE_CLIENT_ID", "GOOGLE_IOS_CLIENT_ID"}) {
    // These clients are listed without a secret; the desktop client below carries one.
    if (values.contains(key)) settings.clients.push_back(OAuthClient{values[key], std::nullopt});
  }
  if (values.contains("FIREBASE_STORAGE_BUCKET_SUFFIX")) settings.bucket_suffix = values["FIREBASE_STORAGE_BUCKET_SUFFIX"];
  if (values.contains("GOOGLE_DESKTOP_CLIENT_ID")) {
    settings.clients.push_back(OAuthClient{values["GOOGLE_DESKTOP_CLIENT_ID"], values["GOOGLE_DESKTOP_CLIENT_SECRET"]});
  }
#endif
  return settings;
}

// Both sides must already be in lower case. "*.tenants.test" matches "acme.tenants.test", where
// the part before the suffix is "acme", but neither "tenants.test", which has no label in front,
// nor "a.b.tenants.test", which has two.
bool host_matches(std::string_view pattern, std::string_view host) {
  if (pattern.starts_with("*.")) {
    return host.size() > pattern.size() - 1 && host.ends_with(pattern.substr(1)) &&
           host.substr(0, host.size() - pattern.size() + 1).find('.') == std::string_view::npos;
  }
  return pattern == host;
}

// Ends the connection of the request being served: TLS close, then TCP FIN.
void close_connection(const httplib::Request& request) {
  SSL* ssl = const_cast<SSL*>(request.ssl);
  if (ssl == nullptr) return;
  // The TLS close has to go out while the socket can still send, hence this order. The shutdown
  // below does not close the descriptor, which stays with the server.
  SSL_shutdown(ssl);
  ::shutdown(SSL_get_fd(ssl), SHUT_RDWR);
}

// Whether every byte went out.
bool write_raw(const httplib::Request& request, std::string_view bytes) {
  SSL* ssl = const_cast<SSL*>(request.ssl);
  if (ssl == nullptr || bytes.empty()) return true;
  return SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

int connection_index() {
  // A static local is initialised once even with several threads, so all connections share one
  // slot number.
  static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

}  // namespace

struct FakeCloud::Server {
  httplib::SSLServer http;
  explicit Server(const std::function<bool(SSL_CTX&)>& setup) : http(setup) {}
};

// The order matters: the host list must be complete before the certificate is made from it, the
// certificate before the server, and the port must be bound before the thread listens. When the
// constructor returns, the server is already running.
FakeCloud::FakeCloud(std::vector<std::string> extra_hosts) {
  std::signal(SIGPIPE, SIG_IGN);  // a fault may write to a connection already shut down
  const RegistrySettings registry = read_registry_settings();
  hosts_ = kServiceHosts;
  for (const auto& list : {registry.hosts, kTestCompanyHosts, extra_hosts}) {
    for (const auto& host : list) {
      // Names are stored in lower case and once, although the three lists may overlap.
      if (std::find(hosts_.begin(), hosts_.end(), lower(host)) == hosts_.end()) hosts_.push_back(lower(host));
    }
  }
  // A registry host that is also one of the named services still gets that service's fake, because
  // dispatch asks admin_hosts last.
  for (const auto& host : registry.hosts) world_.admin_hosts.insert(host);
  world_.admin_hosts.insert("evidence.acme.test");
  for (const auto& client : registry.clients) world_.oauth_clients[client.id] = client;
  bucket_suffix_ = registry.bucket_suffix;

  TestCa ca = make_test_ca(hosts_);
  ca_pem_ = ca.ca_pem;
  server_ = std::make_unique<Server>([&](SSL_CTX& ctx) {
    SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
    // OpenSSL takes its own references to the certificate and the key, so ca may end with the
    // constructor.
    SSL_CTX_use_certificate(&ctx, ca.leaf.get());
    SSL_CTX_use_PrivateKey(&ctx, ca.leaf_key.get());
    SSL_CTX_set_app_data(&ctx, this);
    // The callback is a plain function pointer and cannot capture, so the object is reached
    // through the context's app data. A finished handshake may be reported more than once for one
    // connection; the mark in the ex data makes it count once.
    SSL_CTX_set_info_callback(&ctx, [](const SSL* ssl, int where, int) {
      if ((where & SSL_CB_HANDSHAKE_DONE) == 0 || SSL_get_ex_data(ssl, connection_index()) != nullptr) return;
      SSL_set_ex_data(const_cast<SSL*>(ssl), connection_index(), reinterpret_cast<void*>(1));
      auto* self = static_cast<FakeCloud*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
      ++self->tls_connections_;
    });
    return true;
  });
  auto& http = server_->http;
  if (!http.is_valid()) throw std::runtime_error("fakes: the TLS server could not start");
  // A delayed or held reply keeps its worker thread for the whole wait, so the pool must be wide
  // enough to serve other requests meanwhile.
  http.new_task_queue = [] { return new httplib::ThreadPool(32); };
  http.set_tcp_nodelay(true);  // head and body go out as separate writes
  // The high limit keeps the server from ending a busy connection by itself, which would add to
  // the count of TLS connections.
  http.set_keep_alive_max_count(100000);
  http.set_keep_alive_timeout(30);
  http.set_read_timeout(30);
  // 32 << 20 is 33,554,432 bytes; httplib refuses a larger body before handle sees it.
  http.set_payload_max_length(32u << 20);
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
  // One handler takes all paths and these methods, so a wrong path or method is answered by the
  // fake itself and also appears in the log.
  http.Get(".*", handler);
  http.Post(".*", handler);
  http.Put(".*", handler);
  http.Patch(".*", handler);
  http.Delete(".*", handler);
  http.Options(".*", handler);
  const int port = http.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("fakes: cannot bind a loopback port");
  port_ = static_cast<std::uint16_t>(port);
  thread_ = std::thread([this] { server_->http.listen_after_bind(); });
  // A stop before the server runs is lost and the listening thread never
  // ends: a fake that is never called must still close.
  while (!server_->http.is_running()) std::this_thread::yield();
}

FakeCloud::~FakeCloud() {
  {
    // Set under the lock so that a handler between testing the flag and falling asleep cannot miss
    // the notification. Without the wake-up, a held request would keep its worker, and so the join
    // below, waiting for up to a day.
    std::lock_guard lock(stop_mutex_);
    stopping_ = true;
  }
  stop_signal_.notify_all();
  server_->http.stop();
  if (thread_.joinable()) thread_.join();
}

void FakeCloud::write_transport(const std::filesystem::path& dir) const {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ca.pem") << ca_pem_;
  nlohmann::json hosts = nlohmann::json::object();
  for (const auto& host : hosts_) {
    // A wildcard is not an address a client can look up, so it is left out; a host covered only by
    // a wildcard does not appear in the file.
    if (!host.starts_with("*.")) hosts[host + ":443"] = port_;
  }
  std::ofstream(dir / "transport.json") << nlohmann::json{{"ca_file", (dir / "ca.pem").string()}, {"hosts", hosts}}.dump(2);
}

// Faults for the same host, path and method queue up behind each other and are used in the order
// pushed. The host is lowered because handle lowers the request's host too.
void FakeCloud::push_fault(Route route, Fault fault) {
  route.host = lower(route.host);
  std::lock_guard lock(log_mutex_);
  for (auto& [existing, queue] : faults_) {
    if (existing.host == route.host && existing.path == route.path && existing.method == route.method) {
      queue.push_back(std::move(fault));
      return;
    }
  }
  faults_.push_back({std::move(route), {std::move(fault)}});
}

std::vector<LoggedRequest> FakeCloud::requests() const {
  std::lock_guard lock(log_mutex_);
  // Returns a copy made under the lock, so the caller can read it while further requests arrive.
  return log_;
}

void FakeCloud::clear_requests() {
  std::lock_guard lock(log_mutex_);
  log_.clear();
}

void FakeCloud::on_request(std::function<void(const LoggedRequest&)> listener) {
  std::lock_guard lock(log_mutex_);
  listener_ = std::move(listener);
}

Project& FakeCloud::add_project(std::string id, std::string api_key, std::string bucket) {
  std::lock_guard lock(world_mutex_);
  // With the default suffix, the id "demo" and no bucket give "demo.firebasestorage.app". The
  // bucket is entered in bucket_projects before it is moved into the project.
  if (bucket.empty()) bucket = id + bucket_suffix_;
  world_.bucket_projects[bucket] = id;
  Project& project = world_.projects[id];
  project.id = id;
  project.api_key = std::move(api_key);
  project.bucket = std::move(bucket);
  return project;
}

void FakeCloud::add_user(const std::string& project, User user) {
  std::lock_guard lock(world_mutex_);
  // std::move is only a cast here, so uid is still whole when it is used as the key. An unknown
  // project throws.
  world_.projects.at(project).users[user.uid] = std::move(user);
}

std::string FakeCloud::id_token(const std::string& project, const std::string& uid, std::chrono::seconds lifetime) {
  std::lock_guard lock(world_mutex_);
  const Project& p = world_.projects.at(project);
  return world_.issue_id_token(p, p.users.at(uid), "password", lifetime);
}

ServiceAccount FakeCloud::add_service_account(const std::string& email, const std::string& project) {
  // Made before the lock is taken, as generating an RSA key is slow and would hold up requests.
  // The world keeps the public half; the private one goes to the caller.
  const PKey key = make_rsa_key();
  std::lock_guard lock(world_mutex_);
  const std::string public_pem = public_key_pem(key.get());
  world_.service_accounts[email] = public_pem;
  if (!project.empty()) world_.projects.at(project).custom_token_keys[email] = public_pem;
  return ServiceAccount{email, private_key_pem(key.get())};
}

void FakeCloud::advance_clock(std::chrono::seconds by) {
  std::lock_guard lock(world_mutex_);
  // Offsets add up: two calls with 60 seconds put the clock 120 seconds ahead.
  world_.clock_offset += by;
}

// The first route that matches and still has a fault gives up its oldest one, so a fault serves a
// single request. An empty path or method matches any, and the host may be a wildcard. A route
// whose queue has run empty is passed over.
std::optional<Fault> FakeCloud::take_fault(const FakeRequest& request) {
  std::lock_guard lock(log_mutex_);
  for (auto& [route, queue] : faults_) {
    if (queue.empty() || !host_matches(route.host, request.host)) continue;
    if (!route.path.empty() && route.path != request.path) continue;
    if (!route.method.empty() && route.method != request.method) continue;
    Fault fault = std::move(queue.front());
    queue.erase(queue.begin());
    return fault;
  }
  return std::nullopt;
}

// True when the full delay has passed, false when the fake is being stopped, in which case the
// caller should give up.
bool FakeCloud::wait_or_stop(std::chrono::milliseconds delay) {
  std::unique_lock lock(stop_mutex_);
  return !stop_signal_.wait_for(lock, delay, [this] { return stopping_; });
}

// Shares the condition variable with the stop signal. handle raises held_ and does not lower it,
// so count means held requests since the start, not those waiting now.
bool FakeCloud::wait_for_held(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(stop_mutex_);
  return stop_signal_.wait_for(lock, timeout, [&] { return held_ >= count; });
}

// The lock is held for the whole answer, so the services run one at a time and need no locking of
// their own for the world.
FakeReply FakeCloud::dispatch(const FakeRequest& request) {
  std::lock_guard lock(world_mutex_);
  const std::string& host = request.host;
  if (host == "releases.solvaro.test") return update_server(world_, request);
  // The key is host, method and path with spaces between, without the query. A scripted reply goes
  // before the services below but not before the update server above.
  if (const auto scripted = world_.scripted.find(host + " " + request.method + " " + request.path);
      scripted != world_.scripted.end()) {
    return scripted->second;
  }
  if (host == "identitytoolkit.googleapis.com") return identity_toolkit(world_, request);
  if (host == "securetoken.googleapis.com") return secure_token(world_, request);
  if (host == "firestore.googleapis.com") return firestore(world_, request);
  if (host == "firebasestorage.googleapis.com") return firebase_storage(world_, request);
  if (host == "storage.googleapis.com" || host_matches("*.storage.googleapis.com", host)) {
    return cloud_storage(world_, request);
  }
  if (host == "accounts.google.com" || host == "oauth2.googleapis.com") return google_oauth(world_, request);
  if (const auto tenant = world_.cloudflare.find(host); tenant != world_.cloudflare.end()) {
    return cloudflare_api(tenant->second, world_, request);
  }
  if (world_.admin_hosts.contains(host)) return admin_api(world_, request);
  return FakeReply::text(404, "No fake answers for " + host, "text/plain");
}

void FakeCloud::handle(const httplib::Request& http_request, httplib::Response& http_response) {
  FakeRequest request;
  std::string host = http_request.get_header_value("Host");
  // Cuts the port off: "Example.test:443" becomes "example.test". The test for "]" keeps a bare
  // "[::1]" whole, whose last colon does not begin a port.
  request.host = lower(host.substr(0, host.rfind(':') == std::string::npos || host.ends_with("]") ? host.size() : host.rfind(':')));
  request.method = http_request.method;
  // The raw target is split at the first "?", so percent escapes reach the fakes undecoded.
  const auto question = http_request.target.find('?');
  request.path = http_request.target.substr(0, question);
  request.query = question == std::string::npos ? "" : http_request.target.substr(question + 1);
  for (const auto& [name, value] : http_request.headers) {
    // httplib adds these four itself; the client never sent them, so they stay out of the log and
    // the fakes' checks.
    if (name != "REMOTE_ADDR" && name != "REMOTE_PORT" && name != "LOCAL_ADDR" && name != "LOCAL_PORT") {
      request.headers.emplace_back(name, value);
    }
  }
  request.body = http_request.body;
  request.arrival = std::chrono::system_clock::now();
  ++request_count_;
  {
    const LoggedRequest logged{request.host, request.method, request.path, request.query, request.headers, request.body,
                               request.arrival};
    // Logged before any fault is taken, so a request that is then dropped still shows up in the
    // log.
    std::lock_guard lock(log_mutex_);
    log_.push_back(logged);
    // Runs with log_mutex_ held: a listener must not call requests, clear_requests, on_request or
    // push_fault, which take the same lock and would block.
    if (listener_) listener_(logged);
  }

  const std::optional<Fault> fault = take_fault(request);
  // After a full delay the request goes on to a normal reply; a stop during the delay ends it
  // unanswered.
  if (fault && fault->kind == Fault::Kind::Delay && !wait_or_stop(fault->delay)) {
    close_connection(http_request);
    return;
  }
  if (fault && fault->kind == Fault::Kind::Drop) {
    close_connection(http_request);
    return;
  }
  // Sends the raw head, then the pieces with the delay ahead of each. dispatch is not called, so
  // the world stays unchanged.
  if (fault && fault->kind == Fault::Kind::Pieces) {
    write_raw(http_request, fault->raw);
    for (const std::string& piece : fault->pieces) {
      if (fault->delay.count() > 0 && !wait_or_stop(fault->delay)) break;
      write_raw(http_request, piece);
    }
    close_connection(http_request);
    return;
  }
  if (fault && fault->kind == Fault::Kind::Endless) {
    const std::string chunk(64u << 10, ' ');  // white space: any JSON reader would keep reading
    // Goes on until a write fails, as when the client has closed, or until the fake is stopped.
    for (bool open = write_raw(http_request, fault->raw); open;) {
      {
        std::lock_guard lock(stop_mutex_);
        if (stopping_) break;
      }
      endless_bytes_ += chunk.size();  // counted first: a reader never sees bytes not yet counted
      open = write_raw(http_request, chunk);
    }
    close_connection(http_request);
    return;
  }
  if (fault && fault->kind == Fault::Kind::Raw) {
    write_raw(http_request, fault->raw);
    close_connection(http_request);
    return;
  }
  // A reply given with the fault takes the place of dispatch. Otherwise the request is carried out
  // in full, even for the two Stored kinds, whose point is that the change is made while the
  // client never hears of it.
  FakeReply reply = fault && fault->reply ? *fault->reply : dispatch(request);
  if (fault && fault->kind == Fault::Kind::StoredThenHold) {
    {
      // Counted after dispatch, so once wait_for_held returns, the request's effect is in place.
      // The lock ends before the wait, as wait_or_stop takes the same mutex.
      std::lock_guard lock(stop_mutex_);
      ++held_;
    }
    stop_signal_.notify_all();
    wait_or_stop(std::chrono::hours(24));
  }
  if (fault && (fault->kind == Fault::Kind::StoredThenDrop || fault->kind == Fault::Kind::StoredThenHold)) {
    close_connection(http_request);
    return;
  }
  if (fault && fault->kind == Fault::Kind::Cut) {
    // Content-Length gives the full body although less is sent: with 100 bytes and cut_after 40
    // the client is promised 100 and gets 40 before the connection ends.
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Fault" +
                       "\r\nContent-Type: " + reply.content_type + "\r\nContent-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    write_raw(http_request, head + "\r\n" + reply.body.substr(0, std::min(fault->cut_after, reply.body.size())));
    close_connection(http_request);
    return;
  }
  http_response.status = reply.status;
  for (const auto& [name, value] : reply.headers) http_response.set_header(name, value);
  // HTTP allows no body with 204 or 304, so none is set, whatever the reply holds.
  if (reply.status != 204 && reply.status != 304) {
    http_response.set_content(reply.body, reply.content_type);
  }
}

}  // namespace fakes
