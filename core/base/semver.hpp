// Semantic versions (SemVer 2.0.0): parsing, the text form and one total
// order. Precedence is the standard's (numbers, then a pre-release sorts
// before the release); build metadata, which precedence ignores, decides
// last, compared like pre-release identifiers, so the order agrees with
// equality of all five parts.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace core {

struct SemVer {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre;    // without the "-"; empty when there is none
  std::string build;  // without the "+"; empty when there is none

  // "major.minor.patch", then "-pre" and "+build" when present.
  [[nodiscard]] std::string text() const;

  friend bool operator==(const SemVer&, const SemVer&) = default;
  friend std::strong_ordering operator<=>(const SemVer& a, const SemVer& b);
};

// Reads exactly one version, nothing before or after it. Failures say what
// was wrong and where, e.g. "unexpected end of input while parsing minor
// version number" or "invalid leading zero in patch version number".
Result<SemVer> parse_semver(std::string_view text);

// Precedence alone: build metadata is ignored (1.0.0+a and 1.0.0+b are equivalent).
std::strong_ordering semver_precedence(const SemVer& a, const SemVer& b);

}  // namespace core
