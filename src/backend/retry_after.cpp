/*
 * Reads a wait from a header and sorts HTTP statuses, keeping no state. Text that cannot be read
 * as a number gives the default wait and not an error.
 */
#include "solvaro/backend/retry_after.hpp"

#include <algorithm>
#include <charconv>

namespace solvaro::backend {
namespace {

bool header_byte(char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); }
bool blank(char c) { return c == ' ' || c == '\t'; }

std::optional<std::uint64_t> whole_seconds(std::string_view text) {
  if (!std::ranges::all_of(text, header_byte)) return std::nullopt;
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // One sign is dropped at most: "+5" reads as 5, while "++5" and a lone "+" fail the test below.
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A number past 64 bits is no value here, so 18446744073709551616 ends as a wait of 30, while 90
  // is read and then capped to 60.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::uint64_t retry_after_secs(std::optional<std::string_view> header) {
  std::uint64_t wait = kDefaultRetryAfterSecs;
  if (header) wait = whole_seconds(*header).value_or(kDefaultRetryAfterSecs);
  return std::min(wait, kMaxRetryAfterSecs);
}

bool refuses_upload(std::uint16_t status) {
  return status >= 400 && status <= 499 && status != 401 && status != 408 && status != 429;
}

}  // namespace solvaro::backend
