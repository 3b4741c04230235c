/*
 * Gives the test command a reply object on both outcomes, while the other two commands pass their
 * failures up as errors. Requests authenticate with the session's token, so the availability check
 * looks at the session slot and not at the stored key.
 */
#include "solvaro/media/ai/ai_service_commands.hpp"

#include "solvaro/database/settings_queries.hpp"
#include "solvaro/media/ai/ai_proxy.hpp"
#include "solvaro/media/ai/model_reply.hpp"

namespace solvaro::media::ai {

core::json::Value test_gemini_api(auth::SignInState& sign_in) {
  using core::json::Member;
  auto reply = send_ai_request(sign_in, connection_test_request());
  // The failure becomes part of a normal reply, so the caller has to look at "success" to tell the
  // outcomes apart.
  if (!reply) {
    return core::json::Object{Member{"error", std::move(reply).error().message},
                              Member{"message", "Gemini API returned an error"},
                              Member{"model", "photo-analysis"}, Member{"success", false}};
  }
  return core::json::Object{Member{"message", "Gemini API connection successful"},
                            Member{"model", ai_model_name(*reply)},
                            Member{"response", std::string(ai_reply_text(*reply))}, Member{"success", true}};
}

core::Result<bool> check_gemini_api_key(auth::SessionSlot& session) {
  auto held = TRY(session.read());
  return held->has_value();
}

core::Result<void> set_gemini_api_key(MediaLibrary& library, const ApiKeyArgs& args) {
  auto db = TRY(library.db->lock());
  return set_setting(*db, "gemini_api_key", args.api_key);
}

}  // namespace solvaro::media::ai
