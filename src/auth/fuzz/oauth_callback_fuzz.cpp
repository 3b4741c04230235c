// Hostile requests at the loopback listener: no crash, a request read as a
// callback is one of the callback path whose code and state are UTF-8, and
// the state the listener checks is the state the callback carries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/utf8.hpp"
#include "solvaro/auth/oauth/callback_request.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = core::replace_invalid_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!core::is_valid_utf8(text)) std::abort();
  const bool routed = solvaro::auth::is_callback_request(text);
  const auto callback = solvaro::auth::parse_callback_request(text);
  if (callback && (!core::is_valid_utf8(callback->code) || !core::is_valid_utf8(callback->state))) std::abort();
  // The state the listener compares is read the same way, with or without a code.
  const auto query = solvaro::auth::read_callback_query(text);
  if (query && !core::is_valid_utf8(query->state)) std::abort();
  if (callback.has_value() != (query && query->code) || (callback && callback->state != query->state))
    std::abort();
  if (routed && !text.starts_with("GET ")) std::abort();
  return 0;
}
