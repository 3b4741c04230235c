// The pull half of synchronisation for a Firebase company: what changed for
// the user since the last pull (job status changes, validation results of
// his photos, the office's tasks waiting for him) as one SyncResult.
//
// The job window opens 300 s before the last pull, so a write that landed
// while that pull ran is seen again; it is queried once with a timestamp
// bound and once with a text bound, because a job's "updatedAt" may be held
// as either. A job found by both queries is taken once, from the first.
#pragma once

#include <optional>
#include <string_view>

#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// `synced_at` is taken before the first request. A last pull time that is
// not an RFC 3339 time widens the pull to every assigned job, with a warning
// line; validation results are compared with it as given. Any failing query
// fails the whole pull with its error and nothing gathered is answered.
// Writes "📥 Pull sync complete: {} jobs, {} validations, {} tasks".
BackendResult<SyncResult> pull_sync(const FirebaseProvider& provider, std::string_view user_id,
                                    std::optional<std::string_view> last_pull_at, std::string_view id_token);

}  // namespace solvaro::backend::firebase
