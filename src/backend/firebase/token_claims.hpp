// The user id inside an ID token, read without checking its signature: the
// token only chooses whose jobs to ask for, and Firestore checks the token
// itself before answering.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.hpp"

namespace solvaro::backend::firebase {

// The "user_id" claim of the token's payload, else its "sub" claim. Fails
// with "Invalid JWT token format", "Failed to decode JWT payload: {}",
// "Invalid UTF-8 in JWT payload: {}", "Failed to parse JWT claims: {}" or
// "No user_id or sub claim in token".
core::Result<std::string> token_user_id(std::string_view id_token);

}  // namespace solvaro::backend::firebase
