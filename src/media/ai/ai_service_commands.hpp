// Diagnostics of the AI service: a one-line prompt through the proxy,
// whether AI requests can be made now (someone is signed in), and the AI key
// a user typed, kept in the private database and never shown or logged.
#pragma once

#include <string>

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/media/media_library.hpp"

namespace solvaro::media::ai {

struct ApiKeyArgs {
  std::string api_key;
};
constexpr auto json_record(const ApiKeyArgs*) {
  return core::json::record<ApiKeyArgs>("ApiKeyArgs", SOLVARO_ARG(ApiKeyArgs, api_key));
}

// Never fails: {"message", "model", "response", "success": true} or
// {"error", "message", "model": "photo-analysis", "success": false}.
core::json::Value test_gemini_api(auth::SignInState& sign_in);
core::Result<bool> check_gemini_api_key(auth::SessionSlot& session);
core::Result<void> set_gemini_api_key(MediaLibrary& library, const ApiKeyArgs& args);

}  // namespace solvaro::media::ai
