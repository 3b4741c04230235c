#include "shell/plugins/http.hpp"

#include <curl/curl.h>

#include <fmt/format.h>

#include <strings.h>

#include <algorithm>

#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "shell/acl/url_scope.hpp"
#include "shell/plugins/plugin_call.hpp"

namespace shell::plugins {

constexpr auto json_record(const HttpRequestConfig*) {
  using core::json::field;
  using C = HttpRequestConfig;
  return core::json::record<C>("ClientConfig", field("method", &C::method), field("url", &C::url),
                               field("headers", &C::headers).defaulted(), field("data", &C::data),
                               field("connectTimeout", &C::connect_timeout),
                               field("maxRedirections", &C::max_redirections));
}

struct HttpPlugin::Request {
  HttpRequestConfig config;
  std::string url;  // canonical and in scope
  acl::CallScopes scopes;
  std::atomic<bool> cancelled{false};
  bool sent = false;
};

namespace {

constexpr std::string_view kPlugin = "http";
using core::json::arg;

struct Response {
  long status = 0;
  std::string status_text;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

struct Transfer {
  Response response;
  const std::atomic<bool>* cancelled;
  std::size_t max_body;
  bool body_too_large = false;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& response = static_cast<Transfer*>(user)->response;
  const std::string_view line = trim(std::string_view(data, size * count));
  if (line.starts_with("HTTP/")) {
    // A new response (after an interim 1xx one): only its own headers count.
    response.headers.clear();
    const std::size_t code = line.find(' ');
    const std::size_t text = code == std::string_view::npos ? code : line.find(' ', code + 1);
    response.status_text = text == std::string_view::npos ? "" : std::string(line.substr(text + 1));
  } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
    response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                  std::string(trim(line.substr(colon + 1))));
  }
  return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  if (size * count > transfer.max_body - transfer.response.body.size()) {
    transfer.body_too_large = true;
    return 0;  // ends the transfer
  }
  transfer.response.body.append(data, size * count);
  return size * count;
}

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancelled->load() ? 1 : 0;
}

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The methods the page's requests use, as the method token goes on the
// request line: anything else (a line break smuggling a second request
// included) is refused before anything is sent.
core::Result<std::string> request_method(std::string_view method) {
  static constexpr std::string_view kMethods[] = {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"};
  if (method.empty()) return std::string("GET");
  for (std::string_view known : kMethods) {
    if (known.size() == method.size() && strncasecmp(known.data(), method.data(), known.size()) == 0)
      return std::string(known);
  }
  return core::fail(fmt::format("invalid method: {}", method));
}

core::Result<void> check_headers(const HttpRequestConfig& config) {
  for (const auto& [name, value] : config.headers) {
    const bool bad_name = name.empty() || name.find_first_of(":\r\n \t") != std::string::npos;
    if (bad_name || value.find_first_of("\r\n") != std::string::npos) {
      return core::fail(fmt::format("invalid header: {}", name));
    }
  }
  return {};
}

// One exchange with `url`, redirects not followed.
core::Result<Response> exchange(const std::string& url, const std::string& method,
                                const std::optional<std::vector<std::uint8_t>>& data,
                                const HttpRequestConfig& config, const HttpLimits& limits,
                                std::chrono::milliseconds left, const std::atomic<bool>& cancelled) {
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return core::fail("could not start the request");
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(nullptr, curl_slist_free_all);
  for (const auto& [name, value] : config.headers) {
    curl_slist* more = curl_slist_append(headers.get(), fmt::format("{}: {}", name, value).c_str());
    if (more == nullptr) return core::fail("could not start the request");
    headers.release();
    headers.reset(more);
  }
  const auto connect =
      config.connect_timeout ? std::chrono::milliseconds(*config.connect_timeout) : limits.connect_timeout;
  Transfer transfer{{}, &cancelled, limits.max_body_bytes};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROXY, "");  // the environment picks no proxy for the page
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(connect, left).count()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  if (method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (method != "GET") {
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  if (data) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, data->data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data->size()));
    if (method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  const CURLcode code = curl_easy_perform(c);
  if (cancelled) return core::fail("Request cancelled");
  if (transfer.body_too_large) {
    return core::fail(fmt::format("error sending request for url ({}): response body larger than {} bytes", url,
                                  limits.max_body_bytes));
  }
  if (code != CURLE_OK)
    return core::fail(fmt::format("error sending request for url ({}): {}", url, curl_easy_strerror(code)));
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.response.status);
  transfer.response.url = url;
  return std::move(transfer.response);
}

// The whole request: each redirect is checked against the scope before it
// is followed, and all of it shares one time limit.
core::Result<Response> perform(const HttpRequestConfig& config, std::string url,
                               const acl::CallScopes& scopes, const HttpLimits& limits,
                               const std::atomic<bool>& cancelled) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limits.request_timeout;
  const std::uint32_t max_redirections = config.max_redirections.value_or(limits.max_redirections);
  std::string method = TRY(request_method(config.method));
  std::optional<std::vector<std::uint8_t>> data = config.data;
  for (std::uint32_t redirects = 0;; ++redirects) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return core::fail(fmt::format("error sending request for url ({}): timed out", url));
    Response response = TRY(exchange(url, method, data, config, limits, left, cancelled));
    if (!is_redirect(response.status) || redirects == max_redirections) return response;
    const auto location = std::ranges::find_if(response.headers, [](const auto& h) {
      return h.first.size() == 8 && strncasecmp(h.first.c_str(), "location", 8) == 0;
    });
    if (location == response.headers.end()) return response;
    url = TRY(acl::check_redirect(url, location->second, scopes));
    // As browsers do: 303 always, 301 and 302 after a POST, go on with a bodiless GET.
    if (response.status == 303 || ((response.status == 301 || response.status == 302) && method == "POST")) {
      if (method != "HEAD") method = "GET";
      data.reset();
    }
  }
}

std::string response_json(const Response& response, std::uint64_t body_rid) {
  core::json::Array headers;
  for (const auto& [name, value] : response.headers) headers.push_back(core::json::Array{name, value});
  return json(core::json::Object{{"status", static_cast<std::int64_t>(response.status)},
                                 {"statusText", response.status_text},
                                 {"url", response.url},
                                 {"headers", std::move(headers)},
                                 {"rid", body_rid}});
}

}  // namespace

HttpPlugin::HttpPlugin(HttpLimits limits, HttpScopes scopes, TaskThreads::Spawn spawn)
    : limits_(limits), scopes_(std::move(scopes)), transfers_(64, std::move(spawn)) {
  static std::once_flag curl_ready;
  std::call_once(curl_ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!scopes_) scopes_ = [](std::string_view command) { return call_scopes(kPlugin, command); };
}

HttpPlugin::~HttpPlugin() {
  {
    std::lock_guard guard(lock_);
    for (auto& [rid, request] : requests_) request->cancelled = true;
  }
  transfers_.stop_and_join();
}

std::uint64_t HttpPlugin::next_id() {
  return ++last_id_;
}

void HttpPlugin::drop_stale_bodies() {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(bodies_, [&](const auto& entry) {
    return now - entry.second.kept_since >= limits_.unread_body_lifetime;
  });
}

void HttpPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  auto args = read_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  if (command == "fetch") return reply(answer(fetch(command, *args)));
  if (command != "fetch_send" && command != "fetch_read_body" && command != "fetch_cancel" &&
      command != "fetch_cancel_body") {
    return reply(unknown_command(kPlugin, command));
  }
  auto rid = arg<std::uint64_t>(command, "rid", *args);
  if (!rid) return reply(std::unexpected(rid.error().message));
  if (command == "fetch_send") return send(*rid, std::move(reply));

  std::lock_guard guard(lock_);
  drop_stale_bodies();
  if (command == "fetch_cancel") {
    if (auto r = requests_.find(*rid); r != requests_.end()) r->second->cancelled = true;
    return reply(json(nullptr));
  }
  auto body = bodies_.find(*rid);
  if (command == "fetch_cancel_body") {
    if (body != bodies_.end()) bodies_.erase(body);
    return reply(json(nullptr));
  }
  if (body == bodies_.end()) return reply(std::unexpected(std::string(kUnknownRequest)));
  std::string bytes = std::move(body->second.bytes);
  bodies_.erase(body);
  reply(bytes_json(bytes));
}

core::Result<std::string> HttpPlugin::fetch(std::string_view command, const core::json::Payload& args) {
  HttpRequestConfig config = TRY(arg<HttpRequestConfig>(command, "clientConfig", args));
  auto request = std::make_shared<Request>();
  request->scopes = TRY(scopes_(command));
  request->url = TRY(acl::check_fetch_url(config.url, request->scopes));
  config.method = TRY(request_method(config.method));
  TRY(check_headers(config));
  request->config = std::move(config);
  std::lock_guard guard(lock_);
  const std::uint64_t rid = next_id();
  requests_.emplace(rid, std::move(request));
  return json(rid);
}

void HttpPlugin::send(std::uint64_t rid, Reply reply) {
  std::shared_ptr<Request> request;
  {
    std::lock_guard guard(lock_);
    auto found = requests_.find(rid);
    if (found == requests_.end() || found->second->sent)
      return reply(std::unexpected(std::string(kUnknownRequest)));
    request = found->second;
    request->sent = true;
  }
  auto started = transfers_.start([this, rid, request, reply](std::stop_token) { transfer(rid, request, reply); });
  if (!started) {
    {
      std::lock_guard guard(lock_);
      requests_.erase(rid);
    }
    reply(std::unexpected(fmt::format("could not start the request: {}", started.error().message)));
  }
}

void HttpPlugin::transfer(std::uint64_t rid, const std::shared_ptr<Request>& request, const Reply& reply) {
  auto response = perform(request->config, request->url, request->scopes, limits_, request->cancelled);
  Outcome outcome = std::unexpected(response ? std::string() : response.error().message);
  {
    std::lock_guard guard(lock_);
    requests_.erase(rid);
    if (response) {
      const std::uint64_t body_rid = next_id();
      bodies_.emplace(body_rid, Body{std::move(response->body), std::chrono::steady_clock::now()});
      outcome = response_json(*response, body_rid);
    }
  }
  reply(std::move(outcome));
}

}  // namespace shell::plugins
