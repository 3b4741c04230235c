/*
 * Sends one HTTP request at a time per calling thread through libcurl and turns the outcome into a
 * Response or an HttpError. send() checks the address, borrows a handle from the client's pool,
 * sets its options and blocks while libcurl runs the transfer. During that time the callbacks fill
 * a Transfer on send()'s stack, which send() reads afterwards to tell a refused, oversized or
 * cancelled transfer from a network failure. Threads share the pool, under its own mutex, and
 * libcurl's name and TLS session caches, under the share locks. Failures keep a short message for
 * callers and a longer detail for the log.
 */
#include "core/net/client.hpp"

#include <curl/curl.h>
#include <fmt/format.h>

#include <array>
#include <charconv>
#include <exception>
#include <mutex>
#include <vector>

#include "core/base/log.hpp"
#include "core/base/url.hpp"
#include "core/net/status.hpp"
#ifdef SOLVARO_TESTS
#include "core/net/test_transport_apply.hpp"
#endif

namespace core::net {

namespace {

// Handles kept at rest between requests, each with its open connections;
// more threads than this sending at once close their extra handles after use.
constexpr std::size_t kIdleHandles = 16;

// Folds ASCII letters only ('C' is 67, plus 32 gives 99, 'c'), independent of the locale; other
// bytes must be equal as they are.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The form of an address used in messages and logs: scheme, host, a port if one was given, and
// pathname().
std::string origin_and_path(const Url& url) {
  std::string text = url.scheme + "://" + url.host;
  if (url.port) text += fmt::format(":{}", *url.port);
  return text + url.pathname();
}

// The detail is the message with the cause in parentheses; an empty cause adds nothing, so both
// texts are then equal. The detail is copied before the message is moved from.
HttpError make_error(ErrorKind kind, std::string message, std::string_view cause) {
  std::string detail = message;
  if (!cause.empty()) detail += fmt::format(" ({})", cause);
  return HttpError{kind, std::move(message), std::move(detail)};
}

// What one transfer collects while libcurl runs it.
struct Transfer {
  // Borrowed from send()'s caller and dereferenced unchecked by the callbacks, so it must be set
  // before the transfer starts.
  const Request* request = nullptr;
  Response response;
  bool head_complete = false;  // the final response head has arrived
  bool too_large = false;
  bool stopped = false;    // by the body receiver
  bool cancelled = false;  // by a stop request
  std::stop_token client_stop;
  std::size_t body_limit = 0;  // of a collected body
  std::exception_ptr failure;  // thrown by a receiver or an allocation in a callback
};

// Takes one head line per call, as libcurl delivers them. Any return value other than the size
// handed in makes libcurl abort the transfer.
std::size_t read_header(Transfer& t, char* data, std::size_t size, std::size_t count) {
  std::string_view line(data, size * count);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.starts_with("HTTP/")) {
    // A new status line (after 100 Continue, say) starts the head again.
    t.response.headers.clear();
    t.head_complete = false;
    // In "HTTP/1.1 404 Not Found" the first space is at index 8, so the number is read from index
    // 9 up to the next space: 404. Without a number the status stays 0.
    const std::size_t space = line.find(' ');
    int status = 0;
    if (space != std::string_view::npos) std::from_chars(line.data() + space + 1, line.data() + line.size(), status);
    t.response.status = static_cast<std::uint16_t>(status);
  } else if (line.empty()) {
    t.head_complete = true;
    // An interim head such as 100 ends with an empty line too, but is not offered to on_head. The
    // reason is filled in first so that the receiver sees it.
    if (t.request->on_head && t.response.status >= 200) {
      t.response.reason = std::string(reason_phrase(t.response.status));
      if (!t.request->on_head(t.response)) {
        t.stopped = true;
        return 0;
      }
    }
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    // A repeated name gets an entry each time, in order of arrival.
    t.response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  // The untrimmed size, since the line break counts as taken too.
  return size * count;
}

std::size_t read_body(Transfer& t, std::string_view piece) {
  const Request& request = *t.request;
  // A streamed body is neither stored nor held to body_limit.
  if (request.on_body) {
    if (!request.on_body(piece)) {
      t.stopped = true;
      return CURL_WRITEFUNC_ERROR;
    }
    return piece.size();
  }
  // Tested before appending, so the stored body never passes the limit. With a limit of 10 and 8
  // bytes held, a piece of 2 fits and a piece of 3 ends the transfer.
  if (t.response.body.size() + piece.size() > t.body_limit) {
    t.too_large = true;
    return CURL_WRITEFUNC_ERROR;
  }
  t.response.body.append(piece);
  return piece.size();
}

// No exception may cross libcurl's C frames: the callbacks keep it and stop
// the transfer, and send() reports it once libcurl has returned.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  try {
    return read_header(t, data, size, count);
  } catch (...) {
    t.failure = std::current_exception();
    return 0;
  }
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  try {
    return read_body(t, std::string_view(data, size * count));
  } catch (...) {
    t.failure = std::current_exception();
    return CURL_WRITEFUNC_ERROR;
  }
}

// Rethrows to get at the exception's type. The pointer must not be null; send() calls this only
// when a failure was kept.
std::string failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "an unknown exception";
  }
}

// libcurl calls this repeatedly during a transfer, also while no data moves; a non-zero return
// aborts it. The flag lets send() name the cancellation as the cause.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  t.cancelled = t.request->stop.stop_requested() || t.client_stop.stop_requested();
  return t.cancelled ? 1 : 0;
}

ErrorKind kind_of(CURLcode code, bool head_complete) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      // Covers the connect timeout, the whole-request timeout and the speed floor, which libcurl
      // reports with the same code.
      return ErrorKind::Timeout;
    // The address and scheme were checked before sending, so an unsupported
    // protocol here is a reply libcurl refused (an HTTP/0.9 line, say).
    case CURLE_URL_MALFORMAT:
    case CURLE_BAD_FUNCTION_ARGUMENT:
    case CURLE_FAILED_INIT:
      return ErrorKind::Build;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return ErrorKind::Connect;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
      return ErrorKind::Tls;
    default:
      // A connection lost before the head is complete is a Request failure, one lost while the
      // body arrives a Body failure.
      return head_complete ? ErrorKind::Body : ErrorKind::Request;
  }
}

// libcurl's share interface locks each kind of shared data with its own mutex.
struct ShareLocks {
  // Indexed by the curl_lock_data value itself.
  std::array<std::mutex, CURL_LOCK_DATA_LAST> mutexes;
};

// The access mode is ignored: readers lock exclusively too, as the unlock callback is not told
// which mode to release.
void lock_share(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<ShareLocks*>(user)->mutexes[data].lock();
}
void unlock_share(CURL*, curl_lock_data data, void* user) { static_cast<ShareLocks*>(user)->mutexes[data].unlock(); }

}  // namespace

// The cause goes into the detail only; the message stays fixed.
HttpError HttpError::decode(std::string_view cause) {
  HttpError error{ErrorKind::Decode, "error decoding response body", "error decoding response body"};
  if (!cause.empty()) error.detail += fmt::format(": {}", cause);
  return error;
}

// The qualifier is needed: inside the member, the plain name would find the member itself.
std::string Response::status_text() const { return net::status_text(status); }

// Gives the first match when a name is repeated. The view points into this response and must not
// outlive it.
std::optional<std::string_view> Response::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return std::nullopt;
}

// Text that does not parse is replaced as a whole, not echoed.
std::string loggable_url(std::string_view url) {
  const auto parsed = parse_url(url);
  return parsed ? origin_and_path(*parsed) : "<invalid url>";
}

// Carries over the message only; the detail is dropped. Request and Body failures become one kind,
// and Decode leaves the switch for the general one.
core::Error to_error(const HttpError& error) {
  const core::ErrorKind kind = [&] {
    switch (error.kind) {
      case ErrorKind::Build:
        return core::ErrorKind::invalid_input;
      case ErrorKind::Connect:
        return core::ErrorKind::unreachable;
      case ErrorKind::Tls:
        return core::ErrorKind::tls_failed;
      case ErrorKind::Timeout:
        return core::ErrorKind::timed_out;
      case ErrorKind::Request:
      case ErrorKind::Body:
        return core::ErrorKind::transport;
      case ErrorKind::Decode:
        break;
    }
    return core::ErrorKind::failed;
  }();
  return core::Error{error.message, kind};
}

// The state behind a Client, kept at one address because libcurl holds a pointer to `locks`.
// Settings and quit are set in create() and only read afterwards; `idle` is touched under
// idle_mutex, except in the destructor.
struct Client::Shared {
  ClientSettings settings;
  std::stop_token quit;
  ShareLocks locks;
  CURLSH* share = nullptr;
  std::mutex idle_mutex;
  std::vector<CURL*> idle;  // most recently used last: its connections are the warmest

  ~Shared() {
    // Every handle leaves the share before the share goes.
    for (CURL* handle : idle) curl_easy_cleanup(handle);
    // libcurl refuses to free a share that a handle still uses. It is null when create() failed to
    // make one.
    if (share != nullptr) curl_share_cleanup(share);
  }

  // A handle of the pool with its options back at their defaults (its
  // connections, shares and caches kept), or a new one; null when libcurl
  // cannot make one.
  CURL* take() {
    {
      std::lock_guard lock(idle_mutex);
      if (!idle.empty()) {
        CURL* handle = idle.back();
        idle.pop_back();
        // The old options still point at locals of the send() that last used the handle, so they
        // are cleared before reuse.
        curl_easy_reset(handle);
        return handle;
      }
    }
    CURL* handle = curl_easy_init();
    // Needed once per handle, because a reset keeps the share.
    if (handle != nullptr) curl_easy_setopt(handle, CURLOPT_SHARE, share);
    return handle;
  }

  void give_back(CURL* handle) noexcept {
    {
      std::lock_guard lock(idle_mutex);
      if (idle.size() < kIdleHandles) {  // within the reserved room: no allocation
        idle.push_back(handle);
        return;
      }
    }
    // Reached when the pool is full, and run outside the lock so that closing connections does not
    // hold up other threads.
    curl_easy_cleanup(handle);
  }
};

HttpResult<Client> Client::create(ClientSettings settings, std::stop_token quit) {
  // Runs once per process, even with several threads here; a failure is remembered and returned to
  // every later call.
  static const CURLcode global = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (global != CURLE_OK) return std::unexpected(make_error(ErrorKind::Build, "HTTP client could not start", ""));
  auto shared = std::make_shared<Shared>();
  shared->settings = std::move(settings);
  shared->quit = std::move(quit);
  shared->share = curl_share_init();
  if (shared->share == nullptr) return std::unexpected(make_error(ErrorKind::Build, "HTTP client could not start", ""));
  // One name cache and TLS session cache for every thread of the client.
  curl_share_setopt(shared->share, CURLSHOPT_LOCKFUNC, lock_share);
  curl_share_setopt(shared->share, CURLSHOPT_UNLOCKFUNC, unlock_share);
  curl_share_setopt(shared->share, CURLSHOPT_USERDATA, &shared->locks);
  // Connections are not shared: libcurl does not support one connection
  // cache used by threads at once. Each pooled handle keeps its own.
  shared->idle.reserve(kIdleHandles);
  for (curl_lock_data data : {CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    curl_share_setopt(shared->share, CURLSHOPT_SHARE, data);
  }
  return Client(std::move(shared));
}

const ClientSettings& Client::settings() const { return shared_->settings; }

// Blocks until the transfer ends, with the receivers called on this thread. An HTTP error status
// such as 404 is a Response, not an HttpError.
HttpResult<Response> Client::send(const Request& request) const {
  const auto url = parse_url(request.url);
  if (!url) {
    return std::unexpected(make_error(ErrorKind::Build, "builder error: the address is not a URL", url.error().message));
  }
  const std::string shown = origin_and_path(*url);
  if (url->scheme != "http" && url->scheme != "https") {
    return std::unexpected(make_error(ErrorKind::Build, fmt::format("builder error for url ({}): URL scheme is not allowed", shown), ""));
  }
  if (url->host.empty()) {
    return std::unexpected(make_error(ErrorKind::Build, fmt::format("builder error for url ({}): the address has no host", shown), ""));
  }

  const auto give_back = [shared = shared_.get()](CURL* handle) { shared->give_back(handle); };
  // Returns the handle to the pool on every way out of this function.
  std::unique_ptr<CURL, decltype(give_back)> easy(shared_->take(), give_back);
  if (!easy) return std::unexpected(make_error(ErrorKind::Build, "HTTP client could not start", ""));
  CURL* c = easy.get();
  const ClientSettings& settings = shared_->settings;

  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  bool has_content_type = false;
  const auto add_header = [&](const std::string& line) {
    // Appending returns the head of the list, so ownership is let go for the call and taken back
    // with the result.
    headers.reset(curl_slist_append(headers.release(), line.c_str()));
  };
  for (const auto& [name, value] : request.headers) {
    has_content_type = has_content_type || iequals(name, "Content-Type");
    // "Name;" is libcurl's way of sending a header with an empty value.
    add_header(value.empty() ? name + ";" : name + ": " + value);
  }
  // A bare "Name:" removes libcurl's own header, unlike the "Name;" above.
  if (!has_content_type) add_header("Content-Type:");  // libcurl would add a form type to bodies
  add_header("Expect:");                              // no 100-continue pause before large bodies

  // Starts empty, so when libcurl writes no text the detail gets no parentheses.
  char error_buffer[CURL_ERROR_SIZE] = {};
  Transfer transfer{.request = &request,
                    .client_stop = shared_->quit,
                    .body_limit = request.body_limit.value_or(settings.body_limit)};
  // A stop asked for earlier ends here, before any connection is made; later ones are seen by
  // on_progress.
  if (request.stop.stop_requested() || shared_->quit.stop_requested()) {
    return std::unexpected(make_error(ErrorKind::Request, fmt::format("error sending request for url ({}): the request was cancelled", shown), ""));
  }

  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A redirect comes back to the caller as an ordinary 3xx response.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps libcurl from using signals for timeouts, which would not suit a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_buffer);
  // libcurl does not copy this list; it must live until the transfer is over.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  if (!settings.user_agent.empty()) curl_easy_setopt(c, CURLOPT_USERAGENT, settings.user_agent.c_str());
  // Without this option libcurl looks for a proxy in the environment variables.
  if (settings.proxy) curl_easy_setopt(c, CURLOPT_PROXY, settings.proxy->c_str());
  // A streamed body arrives in large pieces: fewer calls for the receiver.
  if (request.on_body) curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024);
  if (!settings.verify_peer) curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
  if (!settings.verify_host) curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
  if (const auto connect = request.connect_timeout ? request.connect_timeout : settings.connect_timeout) {
    // At least 1 ms, because libcurl reads 0 as its default connect timeout.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(connect->count(), 1)));
  }
  if (const auto timeout = request.timeout ? request.timeout : settings.timeout) {
    // Here 0 would mean no limit at all, so it is raised to 1 ms too.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(timeout->count(), 1)));
  }
  if (request.stop.stop_possible() || shared_->quit.stop_possible()) {
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    // Progress calls are off by default; without this line on_progress would never run.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  }
  if (settings.speed_floor) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, settings.speed_floor->bytes_per_second);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings.speed_floor->period.count()));
  }
  // A GET with a body takes the last branch, where the method is set by name and the body
  // attached.
  if (request.method == "GET" && request.body.empty()) {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (request.method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    if (request.method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    // These three methods send a body even when it is empty, so its zero length is stated; a
    // DELETE without a body sends none.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT" || request.method == "PATCH") {
      curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.data());
      // The explicit size lets the body hold zero bytes. The bytes are not copied, so the request
      // must stay unchanged during the transfer.
      curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
  }

#ifdef SOLVARO_TESTS
  const std::uint16_t port = url->port.value_or(url->scheme == "https" ? 443 : 80);
  auto applied = apply_test_transport(c, url->host, port);
  if (!applied) return std::unexpected(make_error(ErrorKind::Build, applied.error().message, ""));
#endif

  const CURLcode code = curl_easy_perform(c);
  if (code != CURLE_OK) {
    // An abort by a header or body callback reaches here as a plain write error, so the flags
    // decide the kind before the code does.
    const bool receiver_failed = transfer.too_large || transfer.stopped || transfer.failure;
    const ErrorKind kind = receiver_failed ? ErrorKind::Body : kind_of(code, transfer.head_complete);
    std::string cause = transfer.too_large ? fmt::format("the body is longer than {} bytes", transfer.body_limit)
                        : transfer.failure   ? std::string("the receiver failed")
                        : transfer.stopped   ? std::string("the receiver stopped the transfer")
                        : transfer.cancelled ? std::string("the request was cancelled")
                                           : std::string(curl_easy_strerror(code));
    const std::string what = kind == ErrorKind::Body ? "error reading response body from" : "error sending request for";
    // The exception's own text if a callback threw, otherwise libcurl's description.
    const std::string why = transfer.failure ? failure_text(transfer.failure) : std::string(error_buffer);
    HttpError error = make_error(kind, fmt::format("{} url ({}): {}", what, shown, cause), why);
    // A stop is the program's or the caller's wish, not a fault to look into.
    if (!transfer.cancelled) logger("core::net")->warn("{} {}", log_text(request.method), log_text(error.detail));
    return std::unexpected(std::move(error));
  }
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  transfer.response.status = static_cast<std::uint16_t>(status);
  transfer.response.reason = std::string(reason_phrase(transfer.response.status));
  // The move is spelled out because a member of a local is not moved implicitly on return.
  return std::move(transfer.response);
}

}  // namespace core::net
