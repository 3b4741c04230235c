#include "shell/plugins/http.hpp"

#include <fmt/format.h>

#include <strings.h>

#include <algorithm>
#include <stop_token>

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
  HttpRequestConfig config;  // its body moved to `body`
  std::optional<std::string> body;  // held, and counted in the budget, until the request ends
  std::string url;  // canonical and in scope
  acl::CallScopes scopes;
  std::stop_source cancel;
  bool sent = false;
  std::uint64_t page = 0;  // the page that registered it
};

namespace {

constexpr std::string_view kPlugin = "http";
using core::json::arg;

// A response as the page gets it, its body handed on piece by piece.
struct Fetched {
  core::net::Response response;
  std::string url;
  bool to_page = false;  // the one the page gets, not a redirect followed
};

// Keeps a piece of the page's response body; none refused means go on.
using PieceSink = std::function<PieceRefusal(std::string_view piece)>;

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether this response goes to the page rather than on to where it points.
bool hands_on(const core::net::Response& head, bool last_hop) {
  return !is_redirect(head.status) || last_hop || !head.header("location");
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

// RFC 9110 token characters: a name with anything else (";" and ":" that
// libcurl reads as its own syntax, a NUL that ends the line early, blanks)
// could reach the server as another header than the one checked below.
bool is_token(std::string_view name) {
  static constexpr std::string_view kSymbols = "!#$%&'*+-.^_`|~";
  return !name.empty() && std::ranges::all_of(name, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
           kSymbols.find(c) != std::string_view::npos;
  });
}

// Headers that frame the request or pick its host are the client's to
// write: from the page they would reach another virtual host, or smuggle a
// second request behind a short body.
bool client_header(std::string_view name) {
  static constexpr std::string_view kFraming[] = {"host",       "content-length", "transfer-encoding",
                                                  "connection", "upgrade",        "te",
                                                  "trailer",    "expect",         "keep-alive"};
  const auto is = [name](std::string_view known) {
    return known.size() <= name.size() && strncasecmp(known.data(), name.data(), known.size()) == 0;
  };
  if (is("proxy-")) return true;
  return std::ranges::any_of(
      kFraming, [&](std::string_view known) { return known.size() == name.size() && is(known); });
}

core::Result<void> check_headers(const HttpRequestConfig& config) {
  for (const auto& [name, value] : config.headers) {
    if (!is_token(name) || value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return core::fail(fmt::format("invalid header: {}", name));
    }
    if (client_header(name)) return core::fail(fmt::format("forbidden header: {}", name));
  }
  return {};
}

// The body in one form, whichever the page chose: the list of numbers or
// the call's raw bytes.
core::Result<std::optional<std::string>> take_body(HttpRequestConfig& config, std::optional<std::string> raw) {
  if (!config.data) return raw;
  if (raw) return core::fail("the body is given twice: send `data` or the raw bytes, not both");
  std::string bytes(config.data->begin(), config.data->end());
  config.data.reset();
  return bytes;
}

std::string bodies_held_text(const BodyBudget& held) {
  return fmt::format("the page's request and response bodies would pass {} bytes: send, read or cancel some first",
                     held.limit());
}

// The heap bytes a string takes: none while its bytes fit inside it.
std::size_t heap_bytes(const std::string& bytes) {
  constexpr std::size_t kInline = std::string().capacity();
  return bytes.capacity() > kInline ? bytes.capacity() : 0;
}

// One exchange with `url`, redirects not followed: the body of the response
// the page gets goes to `sink`, a redirect's own is skipped.
core::Result<Fetched> exchange(const core::net::Client& client, const std::string& url,
                               const std::string& method, const std::string* data,
                               const HttpRequestConfig& config, const HttpLimits& limits, const BodyBudget& held,
                               std::chrono::milliseconds left, std::stop_token cancel, bool last_hop,
                               const PieceSink& sink) {
  const auto connect =
      config.connect_timeout ? std::chrono::milliseconds(*config.connect_timeout) : limits.connect_timeout;
  bool to_page = false;
  std::size_t skipped = 0;
  PieceRefusal refused = PieceRefusal::none;
  core::net::Request request{
      .method = method,
      .url = url,
      .headers = config.headers,
      .body = data ? std::string_view(*data) : std::string_view(),
      .timeout = left,
      .connect_timeout = std::min(connect, left),
      .on_body =
          [&](std::string_view piece) {
            if (to_page) {
              refused = sink(piece);
            } else {
              skipped += piece.size();
              if (skipped > limits.max_body_bytes) refused = PieceRefusal::too_large;
            }
            return refused == PieceRefusal::none;
          },
      .on_head =
          [&](const core::net::Response& head) {
            to_page = hands_on(head, last_hop);
            return true;
          },
      .stop = std::move(cancel),
  };
  auto response = client.send(request);
  if (request.stop.stop_requested() || refused == PieceRefusal::gone) return core::fail("Request cancelled");
  if (refused == PieceRefusal::over_budget) return core::fail(bodies_held_text(held));
  if (refused == PieceRefusal::too_large) {
    return core::fail(fmt::format("error sending request for url ({}): response body larger than {} bytes",
                                  core::net::loggable_url(url), limits.max_body_bytes));
  }
  if (!response) return core::fail(response.error().message);
  to_page = hands_on(*response, last_hop);
  return Fetched{std::move(*response), url, to_page};
}

// The whole request: each redirect is checked against the scope before it
// is followed, and all of it shares one time limit.
core::Result<Fetched> perform(const core::net::Client& client, const HttpRequestConfig& config,
                              const std::optional<std::string>& body, std::string url,
                              const acl::CallScopes& scopes, const HttpLimits& limits, const BodyBudget& held,
                              std::stop_token cancel, const PieceSink& sink) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + limits.request_timeout;
  const std::uint32_t max_redirections = config.max_redirections.value_or(limits.max_redirections);
  std::string method = config.method;
  const std::string* data = body ? &*body : nullptr;  // none after a 303
  for (std::uint32_t redirects = 0;; ++redirects) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0)
      return core::fail(fmt::format("error sending request for url ({}): timed out", core::net::loggable_url(url)));
    Fetched fetched = TRY(exchange(client, url, method, data, config, limits, held, left, cancel,
                                   redirects == max_redirections, sink));
    if (fetched.to_page) return fetched;
    const core::net::Response& response = fetched.response;
    url = TRY(acl::check_redirect(url, std::string(*response.header("location")), scopes));
    // As browsers do: 303 always, 301 and 302 after a POST, go on with a bodiless GET.
    if (response.status == 303 || ((response.status == 301 || response.status == 302) && method == "POST")) {
      if (method != "HEAD") method = "GET";
      data = nullptr;
    }
  }
}

std::string response_json(const Fetched& fetched, std::uint64_t rid) {
  const core::net::Response& response = fetched.response;
  core::json::Array headers;
  for (const auto& [name, value] : response.headers) headers.push_back(core::json::Array{name, value});
  return json(core::json::Object{{"status", static_cast<std::int64_t>(response.status)},
                                 {"statusText", response.reason},
                                 {"url", fetched.url},
                                 {"headers", std::move(headers)},
                                 {"rid", rid}});
}

}  // namespace

bool BodyBudget::take(std::size_t bytes) {
  std::size_t held = held_.load();
  do {
    if (bytes > limit_ - held) return false;
  } while (!held_.compare_exchange_weak(held, held + bytes));
  return true;
}

void BodyBudget::give(std::size_t bytes) {
  held_ -= bytes;
}

bool BodyBudget::spent() const {
  return held_.load() >= limit_;
}

HttpPlugin::HttpPlugin(HttpLimits limits, HttpScopes scopes, TaskThreads::Spawn spawn,
                       const core::net::ClientFactory& http)
    : limits_(limits),
      scopes_(std::move(scopes)),
      // No proxy from the environment for the page's requests.
      client_(http.make({.proxy = ""})),
      held_(limits.max_held_bytes),
      transfers_(64, std::move(spawn)) {
  if (!scopes_) scopes_ = [](std::string_view command) { return call_scopes(kPlugin, command); };
}

HttpPlugin::~HttpPlugin() {
  {
    std::lock_guard guard(lock_);
    for (auto& [rid, request] : requests_) request->cancel.request_stop();
  }
  transfers_.stop_and_join();
  // Reads still waiting are on requests never sent.
  std::vector<Answer> answers;
  {
    std::lock_guard guard(lock_);
    answers = drop_every_body();
  }
  for (Answer& answer : answers) answer();
}

std::uint64_t HttpPlugin::next_id() {
  return ++last_id_;
}

void HttpPlugin::drop_stale_bodies() {
  const auto now = std::chrono::steady_clock::now();
  for (auto body = bodies_.begin(); body != bodies_.end();) {
    const Body& b = body->second;
    const bool stale = b.over && !b.reader && now - b.kept_since >= limits_.unread_body_lifetime;
    stale ? void(drop_body(body++)) : void(++body);
  }
}

Outcome HttpPlugin::next_piece(Bodies::iterator body) {
  Body& b = body->second;
  b.kept_since = std::chrono::steady_clock::now();
  if (b.chunks.empty()) return std::string();
  std::string piece = std::move(b.chunks.front());
  b.chunks.pop_front();
  held_.give(heap_bytes(piece));
  return piece;
}

std::optional<HttpPlugin::Answer> HttpPlugin::answer_reader(Bodies::iterator body) {
  Body& b = body->second;
  if (!b.reader || (b.chunks.empty() && !b.over)) return std::nullopt;
  Answer answer{std::exchange(b.reader, nullptr), next_piece(body)};
  // The empty read that tells the page it has everything ends the body.
  if (answer.outcome->empty()) bodies_.erase(body);
  return answer;
}

std::optional<HttpPlugin::Answer> HttpPlugin::drop_body(Bodies::iterator body, std::string why) {
  for (const std::string& chunk : body->second.chunks) held_.give(heap_bytes(chunk));
  std::optional<Answer> answer;
  if (body->second.reader) answer = Answer{std::move(body->second.reader), std::unexpected(std::move(why))};
  bodies_.erase(body);
  return answer;
}

std::vector<HttpPlugin::Answer> HttpPlugin::drop_every_body() {
  std::vector<Answer> answers;
  while (!bodies_.empty()) {
    if (auto answer = drop_body(bodies_.begin())) answers.push_back(std::move(*answer));
  }
  return answers;
}

PieceRefusal HttpPlugin::take_piece(std::uint64_t rid, std::string_view piece) {
  std::optional<Answer> answer;
  {
    std::lock_guard guard(lock_);
    auto body = bodies_.find(rid);
    if (body == bodies_.end()) return PieceRefusal::gone;
    Body& b = body->second;
    if (piece.size() > limits_.max_body_bytes - b.length) return PieceRefusal::too_large;
    if (!keep(b, piece)) return PieceRefusal::over_budget;
    b.length += piece.size();
    answer = answer_reader(body);
  }
  if (answer) (*answer)();
  return PieceRefusal::none;
}

bool HttpPlugin::keep(Body& body, std::string_view piece) {
  const std::size_t most = limits_.read_piece_bytes;
  while (!piece.empty()) {
    // A chunk begun behind a whole one still unread: the page reads slower
    // than the bytes come, so more will gather before it is read.
    bool behind = false;
    if (body.chunks.empty() || body.chunks.back().size() == most) {
      behind = !body.chunks.empty();
      body.chunks.emplace_back();
    }
    std::string& chunk = body.chunks.back();
    const std::string_view part = piece.substr(0, most - chunk.size());
    if (chunk.size() + part.size() > chunk.capacity() && !make_room(chunk, chunk.size() + part.size(), behind)) {
      // No empty chunk is left: a read would take it for the end.
      if (chunk.empty()) body.chunks.pop_back();
      return false;
    }
    chunk.append(part);
    piece.remove_prefix(part.size());
  }
  return true;
}

bool HttpPlugin::make_room(std::string& chunk, std::size_t bytes, bool behind) {
  // A chunk doubles up to a read piece, so only the first of a body the
  // page reads slowly is copied again while it grows; one begun behind
  // another starts whole.
  const std::size_t most = limits_.read_piece_bytes;
  std::string grown;
  grown.reserve(behind ? most : std::max(bytes, std::min(most, 2 * chunk.capacity())));
  // Counted as allocated, so the budget is the memory itself; refused, the
  // allocation goes at once.
  if (!held_.take(heap_bytes(grown) - heap_bytes(chunk))) return false;
  grown.append(chunk);
  chunk.swap(grown);
  return true;
}

void HttpPlugin::release_upload(Request& request) {
  if (!request.body) return;
  held_.give(heap_bytes(*request.body));
  request.body.reset();
}

void HttpPlugin::invoke(std::string_view command, std::string args_json, Reply reply) {
  auto args = read_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  if (command == "fetch") return reply(answer(fetch(command, *args, std::nullopt)));
  if (command == "fetch_read_body") return reply(std::unexpected(answer_form_refusal(command, AnswerForm::json)));
  if (command != "fetch_send" && command != "fetch_cancel" && command != "fetch_cancel_body") {
    return reply(unknown_command(kPlugin, command));
  }
  auto rid = arg<std::uint64_t>(command, "rid", *args);
  if (!rid) return reply(std::unexpected(rid.error().message));
  if (command == "fetch_send") return send(*rid, std::move(reply));

  std::optional<Answer> dropped;
  {
    std::lock_guard guard(lock_);
    drop_stale_bodies();
    if (command == "fetch_cancel_body") {
      if (auto body = bodies_.find(*rid); body != bodies_.end()) dropped = drop_body(body);
    } else if (auto found = requests_.find(*rid); found != requests_.end()) {
      Request& request = *found->second;
      request.cancel.request_stop();
      // Not sent, it never will be: its upload and body go now, and its send fails.
      if (!request.sent) {
        release_upload(request);
        if (auto body = bodies_.find(*rid); body != bodies_.end()) dropped = drop_body(body);
      }
    }
  }
  if (dropped) (*dropped)();
  reply(json(nullptr));
}

void HttpPlugin::invoke_for_bytes(std::string_view command, std::string args_json, Reply reply) {
  if (command != "fetch_read_body") return CommandHandler::invoke_for_bytes(command, {}, std::move(reply));
  auto args = read_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  auto rid = arg<std::uint64_t>(command, "rid", *args);
  if (!rid) return reply(std::unexpected(rid.error().message));
  std::optional<Answer> answer;
  {
    std::lock_guard guard(lock_);
    drop_stale_bodies();
    auto body = bodies_.find(*rid);
    if (body == bodies_.end()) {
      answer = Answer{std::move(reply), std::unexpected(std::string(kUnknownRequest))};
    } else if (body->second.reader) {
      answer = Answer{std::move(reply), std::unexpected(std::string("the body is already being read"))};
    } else {
      body->second.reader = std::move(reply);
      answer = answer_reader(body);
    }
  }
  if (answer) (*answer)();
}

void HttpPlugin::page_left() {
  std::vector<Answer> answers;
  {
    std::lock_guard guard(lock_);
    ++page_;
    for (auto& [rid, request] : requests_) {
      request->cancel.request_stop();
      if (!request->sent) release_upload(*request);
    }
    // Transfers still running take themselves out as they end.
    std::erase_if(requests_, [](const auto& entry) { return !entry.second->sent; });
    answers = drop_every_body();
  }
  for (Answer& answer : answers) answer();
}

void HttpPlugin::invoke_with_body(std::string_view command, std::string args_json, std::string body,
                                  Reply reply) {
  if (command != "fetch") return CommandHandler::invoke_with_body(command, {}, {}, std::move(reply));
  auto args = read_payload(args_json);
  if (!args) return reply(std::unexpected(args.error().message));
  reply(answer(fetch(command, *args, std::move(body))));
}

core::Result<std::string> HttpPlugin::fetch(std::string_view command, const core::json::Payload& args,
                                            std::optional<std::string> body) {
  HttpRequestConfig config = TRY(arg<HttpRequestConfig>(command, "clientConfig", args));
  auto request = std::make_shared<Request>();
  request->scopes = TRY(scopes_(command));
  request->url = TRY(acl::check_fetch_url(config.url, request->scopes));
  config.method = TRY(request_method(config.method));
  TRY(check_headers(config));
  request->body = TRY(take_body(config, std::move(body)));
  request->config = std::move(config);
  if (request->body && !held_.take(heap_bytes(*request->body))) return core::fail(bodies_held_text(held_));
  std::lock_guard guard(lock_);
  const std::uint64_t rid = next_id();
  request->page = page_;
  requests_.emplace(rid, std::move(request));
  bodies_.emplace(rid, Body{});
  return json(rid);
}

void HttpPlugin::send(std::uint64_t rid, Reply reply) {
  std::shared_ptr<Request> request;
  std::string failure;
  {
    std::lock_guard guard(lock_);
    auto found = requests_.find(rid);
    if (found == requests_.end() || found->second->sent)
      return reply(std::unexpected(std::string(kUnknownRequest)));
    drop_stale_bodies();
    // Claimed either way, so a second send of it is refused while it fails.
    found->second->sent = true;
    if (found->second->cancel.stop_requested()) {
      failure = "Request cancelled";
    } else if (held_.spent()) {
      failure = bodies_held_text(held_);
    } else {
      request = found->second;
    }
  }
  if (!request) return fail_unsent(rid, std::move(failure), reply);
  auto started = transfers_.start([this, rid, request, reply](std::stop_token) { transfer(rid, request, reply); });
  if (!started) fail_unsent(rid, fmt::format("could not start the request: {}", started.error().message), reply);
}

void HttpPlugin::fail_unsent(std::uint64_t rid, std::string failure, const Reply& reply) {
  std::optional<Answer> dropped;
  {
    std::lock_guard guard(lock_);
    if (auto request = requests_.find(rid); request != requests_.end()) {
      release_upload(*request->second);
      requests_.erase(request);
    }
    if (auto body = bodies_.find(rid); body != bodies_.end()) dropped = drop_body(body, failure);
  }
  if (dropped) (*dropped)();
  reply(std::unexpected(std::move(failure)));
}

void HttpPlugin::transfer(std::uint64_t rid, const std::shared_ptr<Request>& request, const Reply& reply) {
  auto response = [&]() -> core::Result<Fetched> {
    if (!client_) return core::fail(fmt::format("could not start the request: {}", client_.error().message));
    return perform(*client_, request->config, request->body, request->url, request->scopes, limits_, held_,
                   request->cancel.get_token(),
                   [this, rid](std::string_view piece) { return take_piece(rid, piece); });
  }();
  release_upload(*request);
  Outcome outcome = std::unexpected(response ? std::string() : response.error().message);
  std::optional<Answer> answer;
  {
    std::lock_guard guard(lock_);
    requests_.erase(rid);
    auto body = bodies_.find(rid);
    if (body == bodies_.end()) {
      // Cancelled, or its page gone, after the last piece came.
      if (response) outcome = std::unexpected(std::string("Request cancelled"));
    } else if (!response) {
      answer = drop_body(body, outcome.error());
    } else {
      body->second.over = true;
      body->second.kept_since = std::chrono::steady_clock::now();
      answer = answer_reader(body);
      outcome = response_json(*response, rid);
    }
  }
  if (answer) (*answer)();
  reply(std::move(outcome));
}

}  // namespace shell::plugins
