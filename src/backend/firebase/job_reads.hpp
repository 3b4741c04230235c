// The read operations on a Firebase company's jobs: the user's jobs (the
// user found inside the ID token), one job, a job's photos (always none)
// and whether Firestore answers at all.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// At most 100 jobs assigned to the token's user, optionally of one status,
// in reply order; documents that are no job are left out. Writes "📋 Fetched
// {n} jobs assigned to user {id}". Fails with the token reader's text, the
// client's error, "Failed to fetch jobs: {reply body}" or the decoding error.
BackendResult<std::vector<jobs::Job>> list_jobs(const FirebaseProvider& provider, std::string_view id_token,
                                                std::optional<std::string_view> status);

// None when the job does not exist; fails with the client's error, "Failed
// to fetch job", the decoding error or the job reader's text.
BackendResult<std::optional<jobs::Job>> get_job(const FirebaseProvider& provider, std::string_view tenant_id,
                                                std::string_view job_id, std::string_view id_token);

// Asks for the photos and answers none, whatever the reply; fails only when
// no reply comes.
BackendResult<std::vector<CompliancePhoto>> list_photos(const FirebaseProvider& provider,
                                                        std::string_view tenant_id, std::string_view job_id,
                                                        std::string_view id_token);

// True when any reply comes, whatever its status; false when none does.
bool health_check(const FirebaseProvider& provider);

}  // namespace solvaro::backend::firebase
