// Requests as the fakes see them and replies as they write them, plus the
// one-shot faults a test can script for a route.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fakes {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct FakeRequest {
  std::string host;    // lower case, without the port
  std::string method;
  std::string path;    // as sent, percent-escapes kept
  std::string query;   // as sent, without "?"
  HeaderList headers;  // in arrival order
  std::string body;
  std::chrono::system_clock::time_point arrival;

  // The first header of that name (ASCII case ignored).
  [[nodiscard]] std::optional<std::string> header(std::string_view name) const;
  // Every value of a query parameter, percent-decoded ("+" stays "+").
  [[nodiscard]] std::vector<std::string> params(std::string_view name) const;
  [[nodiscard]] std::optional<std::string> param(std::string_view name) const;
  // The bearer token of the Authorization header, if it has one.
  [[nodiscard]] std::optional<std::string> bearer() const;
  // Whether the media type of Content-Type is `type` (parameters ignored).
  [[nodiscard]] bool content_type_is(std::string_view type) const;
};

struct FakeReply {
  int status = 200;
  HeaderList headers;
  std::string body;
  std::string content_type = "application/json";

  static FakeReply json(int status, const nlohmann::json& body);
  static FakeReply text(int status, std::string body, std::string content_type = "text/plain");
};

// One scripted misbehaviour, used once by the next matching request.
struct Fault {
  enum class Kind {
    Reply,  // answer `reply` in place of the service
    Delay,  // wait `delay`, then answer normally (or `reply`, when set)
    Drop,   // close the connection before sending any byte
    Cut,    // send the head of `reply` and `cut_after` bytes of its body, then close
    Raw,    // send `raw` byte for byte, then close
    Pieces, // send `raw` (a response head), then each of `pieces` `delay` apart, then close
    StoredThenDrop,  // let the service act (an upload is stored), then close without a byte
    StoredThenHold,  // let the service act, then send nothing until the fakes stop
    Endless,         // send `raw` (a response head), then body bytes until the client goes away
  };
  Kind kind = Kind::Reply;
  std::optional<FakeReply> reply;
  std::chrono::milliseconds delay{0};
  std::size_t cut_after = 0;
  std::string raw;
  std::vector<std::string> pieces;

  static Fault status(int status, std::string body = {}, HeaderList headers = {});
  static Fault wait(std::chrono::milliseconds delay);
  static Fault drop();
  static Fault cut(FakeReply reply, std::size_t bytes_sent);
  static Fault raw_bytes(std::string bytes);
  static Fault stream(std::string head, std::vector<std::string> pieces, std::chrono::milliseconds gap);
  static Fault drop_after_store();
  static Fault hold_after_store();
  // A 200 reply of `content_type` whose body never ends.
  static Fault endless(std::string_view content_type = "application/json");
};

// Where a fault applies: a host, a path without query ("" = any path) and a
// method ("" = any method).
struct Route {
  std::string host;
  std::string path;
  std::string method;
};

struct LoggedRequest {
  std::string host;
  std::string method;
  std::string path;
  std::string query;
  HeaderList headers;
  std::string body;
  std::chrono::system_clock::time_point arrival;
};

// Percent-decoding of one query or path component ("+" is kept).
std::string percent_decode(std::string_view text);

// A Google-style JSON error: {"error": {"code", "message", "status"}}.
FakeReply google_error(int status, std::string_view message, std::string_view status_word);

}  // namespace fakes
