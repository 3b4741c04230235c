/*
 * Reads a channel's text form strictly, giving an id only when the whole text fits.
 */
#include "shell/channel.hpp"

#include <charconv>

namespace shell {

std::optional<ChannelRef> parse_channel_ref(std::string_view text) {
  constexpr std::string_view kPrefix = "__CHANNEL__:";
  if (!text.starts_with(kPrefix)) return std::nullopt;
  const std::string_view digits = text.substr(kPrefix.size());
  if (digits.empty() || digits.front() < '0' || digits.front() > '9') return std::nullopt;
  std::uint32_t id = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
  // An id above 4294967295 sets `error`; in "__CHANNEL__:7x" parsing stops at the "x", short of
  // the end, so both are rejected.
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return ChannelRef{id};
}

}  // namespace shell
