/*
 * Reads the code and state out of the raw text of a browser request. The first line is cut off and
 * split into words, and the second word of a GET line is the target. One function compares the
 * target's path with the callback path; the others read its query, whatever the path, so a caller
 * that cares about the path must ask is_callback_request too.
 */
#include "solvaro/auth/oauth/callback_request.hpp"

#include <vector>

#include "core/base/utf8.hpp"

namespace solvaro::auth {
namespace {

// The text up to the first line feed, without it and a carriage return before it.
std::string_view request_line(std::string_view request) {
  // With no line feed the whole text is the line, and a carriage return at its end is then kept.
  std::string_view line = request.substr(0, request.find('\n'));
  if (line.size() < request.size() && line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// The pieces of a line between runs of Unicode white space.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> found;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size();) {
    if (core::starts_with_white_space(line.substr(i))) {
      if (i > start) found.push_back(line.substr(start, i - start));
      // Moves i past the whole white-space character, which may take several bytes. As start
      // follows i, a run of white space yields no empty pieces.
      core::decode_utf8(line, i);
      start = i;
    } else {
      ++i;
    }
  }
  if (start < line.size()) found.push_back(line.substr(start));
  return found;
}

// The request target of a GET line, or none.
std::optional<std::string_view> get_target(std::string_view request) {
  const std::string_view line = request_line(request);
  if (!line.starts_with("GET ")) return std::nullopt;
  const auto pieces = words(line);
  // A line of "GET " alone has one piece and so no target.
  if (pieces.size() < 2) return std::nullopt;
  return pieces[1];
}

// The digit's value from 0 to 15, or -1 for any other character; callers must test for -1 before
// using it.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%XX" becomes its byte; any other "%" stays as it is.
std::string percent_decode(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Both digits must lie within the text, so "%4" at the end stays as it is. "%41" gives 4 * 16
    // + 1 = 65, the letter A. Decoding is done once: "%2541" becomes "%41" and no further.
    if (value[i] == '%' && i + 2 < value.size() && hex_value(value[i + 1]) >= 0 && hex_value(value[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(value[i + 1]) * 16 + hex_value(value[i + 2])));
      i += 2;
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}

}  // namespace

bool is_callback_request(std::string_view request) {
  const auto target = get_target(request);
  // The path must match in full and is not decoded: "/oauth/callback?code=a" matches,
  // "/oauth/callback/" does not.
  return target && target->substr(0, target->find('?')) == kCallbackPath;
}

std::optional<CallbackQuery> read_callback_query(std::string_view request) {
  const auto target = get_target(request);
  if (!target) return std::nullopt;
  const std::size_t mark = target->find('?');
  if (mark == std::string_view::npos) return std::nullopt;
  std::string_view query = target->substr(mark + 1);
  // A second raw "?" ends the query: "?code=a?b" gives the code "a". An encoded "%3F" is kept,
  // since decoding comes later.
  query = query.substr(0, query.find('?'));

  CallbackQuery read;
  while (true) {
    const std::size_t end = query.find('&');
    // Split before decoding, so "code=a%26b&state=x" gives the code "a&b" and not a third
    // parameter.
    const std::string_view piece = query.substr(0, end);
    const std::size_t equals = piece.find('=');
    const std::string_view name = piece.substr(0, equals);
    // A name without "=" gets an empty value, so a bare "code" still counts as a code that is
    // present.
    std::string value = equals == std::string_view::npos ? std::string() : percent_decode(piece.substr(equals + 1));
    // Applies to parameters of any name, so one bad value rejects the whole query.
    if (!core::is_valid_utf8(value)) return std::nullopt;
    if (name == "code") read.code = std::move(value);
    if (name == "state") read.state = std::move(value);
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return read;
}

std::optional<OAuthCallback> parse_callback_request(std::string_view request) {
  auto read = read_callback_query(request);
  if (!read || !read->code) return std::nullopt;
  return OAuthCallback{*std::move(read->code), std::move(read->state)};
}

}  // namespace solvaro::auth
