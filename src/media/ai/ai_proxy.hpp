// The one road to the AI model: the request in its proxy envelope, POSTed to
// the signed-in company's service base + "/api/solvaro/gemini" with the
// user's fresh bearer token. One client per call, no retry, no lock held
// while the request is in flight.
#pragma once

#include "core/base/result.hpp"
#include "core/json/value.hpp"
#include "solvaro/auth/session_freshness.hpp"
#include "solvaro/auth/sign_in_state.hpp"
#include "solvaro/media/ai/model_request.hpp"

namespace solvaro::media::ai {

// The reply body as JSON. Fails with the session renewal's text ("Not
// authenticated" without a session), "Gemini proxy request failed: {}" (no
// response, a quit while it was in flight, or a base that is not an https
// address with a host: then nothing is sent), "AI analysis was refused
// ({status}): {reason}" or "Failed to parse Gemini response: {}".
core::Result<core::json::Value> send_ai_request(auth::SignInState& state, const ModelRequest& request);

// The same with a session already renewed: its token goes only to its own
// company's proxy, whichever company is signed in by now.
core::Result<core::json::Value> send_ai_request(auth::SignInState& state, const auth::FreshSession& session,
                                                const ModelRequest& request);

}  // namespace solvaro::media::ai
