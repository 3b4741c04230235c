/*
 * Turns version text into a SemVer and orders two of them. parse_semver drives one Parser from
 * left to right; each step moves its position on and the first failure ends the parse through TRY,
 * so the steps must run in the order of the written form. Ordering goes in stages: the three
 * numbers, then the pre-release, then, for the full operator only, the build metadata. Pre-release
 * and build lists share one comparison, which works on the text itself, so numbers of any length
 * compare without overflow.
 */
#include "core/base/semver.hpp"

#include <fmt/format.h>

#include <algorithm>

namespace core {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}
// An empty identifier counts as numeric, since it has no character to fail the test; identifiers()
// refuses empty ones before it asks.
bool is_numeric(std::string_view identifier) { return std::ranges::all_of(identifier, is_digit); }

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Result<std::uint64_t> number(std::string_view what) {
    std::size_t start = pos_;
    if (pos_ == text_.size()) return fail(fmt::format("unexpected end of input while parsing {}", what));
    if (!is_digit(text_[pos_])) return unexpected(what);
    std::uint64_t value = 0;
    while (pos_ < text_.size() && is_digit(text_[pos_])) {
      const std::uint64_t digit = static_cast<std::uint64_t>(text_[pos_] - '0');
      // Tested before multiplying, so the sum cannot wrap: at 1844674407370955161 a further 5
      // still fits and gives the largest u64, while a 6 fails.
      if (value > (UINT64_MAX - digit) / 10) return fail(fmt::format("value of {} exceeds u64::MAX", what));
      value = value * 10 + digit;
      ++pos_;
    }
    // A lone 0 is valid, so only a run of two or more digits is refused: 0 passes, 01 does not.
    if (text_[start] == '0' && pos_ - start > 1) return fail(fmt::format("invalid leading zero in {}", what));
    return value;
  }

  Result<void> dot(std::string_view after) {
    if (pos_ == text_.size()) return fail(fmt::format("unexpected end of input while parsing {}", after));
    if (text_[pos_] != '.') return unexpected(after);
    ++pos_;
    return {};
  }

  // Dot-separated identifiers up to `stop` or the end; pre-release numbers
  // may not have leading zeros, build numbers may.
  Result<std::string> identifiers(std::string_view what, char stop, bool numbers_strict) {
    std::size_t start = pos_;
    while (true) {
      std::size_t segment = pos_;
      while (pos_ < text_.size() && is_identifier_char(text_[pos_])) ++pos_;
      std::string_view identifier = text_.substr(segment, pos_ - segment);
      if (identifier.empty()) {
        if (pos_ == text_.size()) return fail(fmt::format("empty identifier segment in {}", what));
        if (text_[pos_] == '.' || text_[pos_] == stop)
          return fail(fmt::format("empty identifier segment in {}", what));
        return unexpected(what);
      }
      // Only identifiers made of digits alone fall under the rule: 0 and 01a pass, 01 fails.
      if (numbers_strict && identifier.size() > 1 && identifier[0] == '0' && is_numeric(identifier))
        return fail(fmt::format("invalid leading zero in {}", what));
      if (pos_ == text_.size() || text_[pos_] == stop) break;
      if (text_[pos_] != '.') return unexpected(what);
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  bool take(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  [[nodiscard]] bool done() const { return pos_ == text_.size(); }
  // Reads the character at the current position, so callers must have ruled out the end of the
  // text first.
  std::unexpected<Error> unexpected(std::string_view what) const {
    return fail(fmt::format("unexpected character '{}' while parsing {}", text_[pos_], what));
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Identifier by identifier: numbers by value (then by length, so leading
// zeros of build numbers still order), numbers before words, words by bytes,
// and a list that is a prefix of the other first.
std::strong_ordering compare_identifiers(std::string_view a, std::string_view b) {
  auto cut = [](std::string_view& list) {
    const std::size_t dot = list.find('.');
    std::string_view head = list.substr(0, dot);
    list = dot == std::string_view::npos ? std::string_view{} : list.substr(dot + 1);
    return head;
  };
  while (true) {
    // Both lists used up means equal; otherwise the one with identifiers left is greater, so alpha
    // sorts before alpha.1.
    if (a.empty() || b.empty()) return !a.empty() <=> !b.empty();
    const std::string_view x = cut(a), y = cut(b);
    const bool x_num = is_numeric(x), y_num = is_numeric(y);
    std::strong_ordering order = std::strong_ordering::equal;
    if (x_num && y_num) {
      // For an identifier of zeros alone find_first_not_of gives npos; min turns that into an
      // empty view, where substr would otherwise throw.
      const std::string_view xs = x.substr(std::min(x.find_first_not_of('0'), x.size()));
      const std::string_view ys = y.substr(std::min(y.find_first_not_of('0'), y.size()));
      // Without leading zeros, more digits mean a larger number, so 9 sorts before 10 by length
      // alone. 007 and 7 tie until the last step, where the longer 007 is greater.
      order = xs.size() <=> ys.size();
      if (order == 0) order = xs <=> ys;
      if (order == 0) order = x.size() <=> y.size();
    } else if (x_num != y_num) {
      order = x_num ? std::strong_ordering::less : std::strong_ordering::greater;
    } else {
      order = x <=> y;
    }
    if (order != 0) return order;
  }
}

}  // namespace

std::string SemVer::text() const {
  std::string out = fmt::format("{}.{}.{}", major, minor, patch);
  if (!pre.empty()) out += "-" + pre;
  if (!build.empty()) out += "+" + build;
  return out;
}

Result<SemVer> parse_semver(std::string_view text) {
  if (text.empty()) return fail("empty string, expected a semver version");
  Parser in(text);
  SemVer out;
  out.major = TRY(in.number("major version number"));
  TRY(in.dot("minor version number"));
  out.minor = TRY(in.number("minor version number"));
  TRY(in.dot("patch version number"));
  out.patch = TRY(in.number("patch version number"));
  // A hyphen opens a pre-release only directly after the patch number; in 1.0.0+a-b this take
  // fails and the hyphen stays part of the build.
  if (in.take('-')) out.pre = TRY(in.identifiers("pre-release identifier", '+', true));
  if (in.take('+')) out.build = TRY(in.identifiers("build metadata", '\0', false));
  if (!in.done()) return in.unexpected("version number");
  return out;
}

std::strong_ordering semver_precedence(const SemVer& a, const SemVer& b) {
  if (auto order = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); order != 0)
    return order;
  // A version without pre-release sorts after every pre-release of it.
  if (a.pre.empty() || b.pre.empty()) return a.pre.empty() <=> b.pre.empty();
  return compare_identifiers(a.pre, b.pre);
}

std::strong_ordering operator<=>(const SemVer& a, const SemVer& b) {
  if (auto order = semver_precedence(a, b); order != 0) return order;
  // No build metadata sorts first.
  if (a.build.empty() || b.build.empty()) return !a.build.empty() <=> !b.build.empty();
  return compare_identifiers(a.build, b.build);
}

}  // namespace core
