// The one HTTP client of the program (libcurl). Every cloud caller sends its
// requests through a Client; nothing else in the program talks to libcurl.
//
// Outcomes come in three classes: no response (an HttpError of a kind),
// a response with a 2xx status, and a response with any other status. A
// redirect is a response like any other: redirects are never followed, so a
// bearer token never reaches a host it was not meant for. Only http and
// https addresses are sent.
//
// Error texts name the origin and path of the address only: never its query
// (keys, tokens) nor its user information.
//
// A Client and its copies share a pool of libcurl handles, each keeping its
// own open connections between requests, plus one name cache and one TLS
// session cache; any number of threads may send through it at once, each
// sending on a handle of its own. A collected body is bounded: by the
// request's limit or else the client's.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/result.hpp"

namespace core::net {

// Large enough for any JSON reply of a service call; calls whose replies are
// legitimately larger (a page of documents, a model's answer) raise it.
inline constexpr std::size_t kDefaultBodyLimit = 4u << 20;

enum class ErrorKind {
  Build,    // the request could not be formed (bad address, unsupported scheme)
  Connect,  // no connection: refused, unresolved
  Tls,      // the TLS handshake or the certificate check failed
  Timeout,  // a time-out of the client or of the request ran out
  Request,  // the exchange failed before the response head was complete
  Body,     // the response head arrived but its body did not
  Decode,   // the body arrived but is not what the caller expected
};

struct HttpError {
  ErrorKind kind = ErrorKind::Request;
  std::string message;  // the one-line text callers show
  std::string detail;   // the message with the cause, for logs

  // A decoding failure of a body the caller read; `cause` is the reader's text.
  static HttpError decode(std::string_view cause);
};

template <class T>
using HttpResult = std::expected<T, HttpError>;

using Headers = std::vector<std::pair<std::string, std::string>>;

struct ClientSettings {
  std::optional<std::chrono::milliseconds> connect_timeout;
  std::optional<std::chrono::milliseconds> timeout;  // the whole exchange
  std::string user_agent;                            // none when empty
  std::optional<std::string> proxy;                  // none: the environment decides; "": no proxy at all
  // Only for a configuration that asks for it by name (the updater's
  // "dangerous" switches): skip the certificate, or its host name match.
  bool verify_peer = true;
  bool verify_host = true;
  // Abort a transfer slower than `bytes_per_second` for `period`.
  struct SpeedFloor {
    long bytes_per_second = 0;
    std::chrono::seconds period{0};
  };
  std::optional<SpeedFloor> speed_floor;
  std::size_t body_limit = kDefaultBodyLimit;  // for requests that name none
};

struct Response;

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;                                   // sent in this order
  std::string_view body;                             // read in place; the caller keeps it alive
  std::optional<std::chrono::milliseconds> timeout;  // replaces the client's whole-exchange time-out
  std::optional<std::chrono::milliseconds> connect_timeout;  // replaces the client's
  std::optional<std::size_t> body_limit;             // replaces the client's; a longer body is a Body error
  // Receives the response body piece by piece instead of collecting it (no
  // body limit applies: the receiver bounds what it keeps); returning false
  // or throwing stops the transfer with a Body error.
  std::function<bool(std::string_view piece)> on_body;
  // Sees the final response head (status, reason, headers) before any body
  // piece; returning false or throwing stops the transfer with a Body error.
  std::function<bool(const Response& head)> on_head;
  // A stop request ends the transfer at once, whatever stage it is in.
  std::stop_token stop;
};

struct Response {
  std::uint16_t status = 0;
  std::string reason;  // the registered phrase, empty for an unregistered code
  Headers headers;     // in arrival order, names as sent
  std::string body;    // empty when the request had on_body

  [[nodiscard]] bool success() const { return status >= 200 && status <= 299; }
  // "200 OK", "599 <unknown status code>".
  [[nodiscard]] std::string status_text() const;
  // The first header of that name, compared ignoring ASCII case.
  [[nodiscard]] std::optional<std::string_view> header(std::string_view name) const;
};

class ClientFactory;

// Made only by a ClientFactory, so every client holds the program's quit.
class Client {
 public:
  // Sends one request and waits for the whole response. A failure other
  // than a stop is logged with libcurl's own cause (the certificate check,
  // the host that did not resolve), which the message leaves out.
  [[nodiscard]] HttpResult<Response> send(const Request& request) const;

  [[nodiscard]] const ClientSettings& settings() const;

 private:
  friend class ClientFactory;
  struct Shared;
  explicit Client(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  // Fails with a Build error when libcurl cannot start. A stop of `quit` ends
  // every transfer of the client at once, as a request's own token does.
  static HttpResult<Client> create(ClientSettings settings, std::stop_token quit);
  std::shared_ptr<Shared> shared_;
};

// "https://host/path" of an address for error texts: no user information,
// no query, no fragment. An address that does not parse gives "<invalid url>".
std::string loggable_url(std::string_view url);

// The program's error for a failed exchange: the message as it is, the kind
// told apart (time-out, no connection, TLS failure, cut exchange), so callers
// branch on the kind and never on the text. The cause the message leaves out
// is in the log line send() wrote.
core::Error to_error(const HttpError& error);

}  // namespace core::net
