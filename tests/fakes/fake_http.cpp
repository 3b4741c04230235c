/*
 * Supplies the plumbing the service fakes share: lookups on a received request, builders for
 * replies and scripted faults, and the error body the Google fakes answer with. The query and
 * header lookups work on the text as it was sent and decode or compare it at each call, so nothing
 * is cached in the request. The fault builders only fill in a description of the misbehaviour and
 * do no I/O themselves.
 */
#include "fake_http.hpp"

#include <cctype>

namespace fakes {

namespace {

// Comparing sizes first keeps b[i] in range; the casts matter because std::tolower is undefined
// for negative char values.
bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A malformed or cut-off escape is copied through unchanged: "%41%2" gives "A%2". Decoding is a
// single pass, so "%2541" gives "%41" and not "A".
std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::optional<std::string> FakeRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (iequals(key, name)) return value;
  }
  return std::nullopt;
}

// The query is cut at "&" and "=" before anything is decoded, so an escaped separator stays inside
// its value. With "a=1&b&a=%26", params("a") gives "1" and "&", while params("b") gives one empty
// string.
std::vector<std::string> FakeRequest::params(std::string_view name) const {
  std::vector<std::string> values;
  std::string_view rest = query;
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    const auto eq = pair.find('=');
    if (percent_decode(pair.substr(0, eq)) != name) continue;
    values.push_back(eq == std::string_view::npos ? std::string() : percent_decode(pair.substr(eq + 1)));
  }
  return values;
}

std::optional<std::string> FakeRequest::param(std::string_view name) const {
  auto values = params(name);
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::optional<std::string> FakeRequest::bearer() const {
  const auto value = header("Authorization");
  // The scheme is matched with its exact case, and "Bearer " is 7 characters long, so a header
  // with nothing after it counts as having no token.
  if (!value || !value->starts_with("Bearer ") || value->size() == 7) return std::nullopt;
  return value->substr(7);
}

bool FakeRequest::content_type_is(std::string_view type) const {
  const auto value = header("Content-Type");
  if (!value) return false;
  std::string_view media = *value;
  // Without a ";" find gives npos and the whole value is kept. The trim below lets
  // "application/json ; charset=utf-8" match too.
  media = media.substr(0, media.find(';'));
  while (!media.empty() && media.back() == ' ') media.remove_suffix(1);
  return iequals(media, type);
}

FakeReply FakeReply::json(int status, const nlohmann::json& body) {
  return FakeReply{.status = status, .body = body.dump(), .content_type = "application/json; charset=UTF-8"};
}

FakeReply FakeReply::text(int status, std::string body, std::string content_type) {
  return FakeReply{.status = status, .body = std::move(body), .content_type = std::move(content_type)};
}

Fault Fault::status(int status, std::string body, HeaderList headers) {
  return Fault{.kind = Kind::Reply,
               .reply = FakeReply{.status = status, .headers = std::move(headers), .body = std::move(body)}};
}
// The reply stays unset, which is what lets the service still answer after the delay.
Fault Fault::wait(std::chrono::milliseconds delay) { return Fault{.kind = Kind::Delay, .delay = delay}; }
Fault Fault::drop() { return Fault{.kind = Kind::Drop}; }
Fault Fault::cut(FakeReply reply, std::size_t bytes_sent) {
  return Fault{.kind = Kind::Cut, .reply = std::move(reply), .cut_after = bytes_sent};
}
Fault Fault::raw_bytes(std::string bytes) { return Fault{.kind = Kind::Raw, .raw = std::move(bytes)}; }
Fault Fault::stream(std::string head, std::vector<std::string> pieces, std::chrono::milliseconds gap) {
  // The raw member carries the response head here, and delay carries the gap between pieces.
  return Fault{.kind = Kind::Pieces, .delay = gap, .raw = std::move(head), .pieces = std::move(pieces)};
}

Fault Fault::drop_after_store() { return Fault{.kind = Kind::StoredThenDrop}; }
Fault Fault::hold_after_store() { return Fault{.kind = Kind::StoredThenHold}; }
Fault Fault::endless(std::string_view content_type) {
  // The head announces no length, so the client can learn the end of the body only from the
  // connection closing.
  return Fault{.kind = Kind::Endless,
               .raw = "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(content_type) + "\r\nConnection: close\r\n\r\n"};
}

FakeReply google_error(int status, std::string_view message, std::string_view status_word) {
  return FakeReply::json(status, {{"error", {{"code", status}, {"message", message}, {"status", status_word}}}});
}

}  // namespace fakes
