#include "solvaro/backend/firebase/token_claims.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "core/base/base64.hpp"
#include "core/base/utf8.hpp"
#include "core/json/reader.hpp"

namespace solvaro::backend::firebase {
namespace {

// The index of the first byte that does not begin a well-formed character.
std::size_t first_bad_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = i;
    if (!core::decode_utf8(text, i)) return at;
  }
  return text.size();
}

}  // namespace

core::Result<std::string> token_user_id(std::string_view id_token) {
  if (std::count(id_token.begin(), id_token.end(), '.') != 2) return core::fail("Invalid JWT token format");
  const auto first_dot = id_token.find('.');
  std::string payload(id_token.substr(first_dot + 1, id_token.find('.', first_dot + 1) - first_dot - 1));

  // URL-safe and unpadded on the wire; padded back and read as standard Base64.
  if (payload.size() % 4 == 2) payload += "==";
  if (payload.size() % 4 == 3) payload += "=";
  std::replace(payload.begin(), payload.end(), '-', '+');
  std::replace(payload.begin(), payload.end(), '_', '/');
  auto bytes = core::base64_decode(payload, core::kBase64Standard);
  if (!bytes) return core::fail(fmt::format("Failed to decode JWT payload: {}", bytes.error().message));

  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (!core::is_valid_utf8(text)) {
    return core::fail(fmt::format("Invalid UTF-8 in JWT payload: invalid utf-8 sequence from index {}",
                                  first_bad_utf8(text)));
  }
  auto claims = core::json::parse(text);
  if (!claims) return core::fail(fmt::format("Failed to parse JWT claims: {}", claims.error().message));

  // A "user_id" of another kind is not passed over for "sub".
  const core::json::Value* user = claims->find("user_id");
  if (user == nullptr) user = claims->find("sub");
  if (user == nullptr || !user->is_string()) return core::fail("No user_id or sub claim in token");
  return std::string(user->as_string());
}

}  // namespace solvaro::backend::firebase
