// Job writes of a Firebase company: one request each on the job's document
// under the company's tenant document. A success answers the job as it was
// given, never what the service stored; nothing is kept on the device.
#pragma once

#include <string_view>

#include "solvaro/backend/backend_provider.hpp"

namespace solvaro::backend::firebase {

class FirebaseProvider;

// Creates the document named by the job's id. Fails with the client's error,
// "Failed to create job: {reply as compact JSON, keys in byte order}", or the
// decoding error when the refusal's body is no JSON.
BackendResult<jobs::Job> create_job(const FirebaseProvider& provider, std::string_view tenant_id,
                                    const jobs::Job& job, std::string_view id_token);

// Writes the job's sixteen fields and only those: the office's other fields
// of the document stay. Fails with the client's error or "Failed to update job".
BackendResult<jobs::Job> update_job(const FirebaseProvider& provider, std::string_view tenant_id,
                                    const jobs::Job& job, std::string_view id_token);

// Fails with the client's error or "Failed to delete job".
BackendResult<void> delete_job(const FirebaseProvider& provider, std::string_view tenant_id,
                               std::string_view job_id, std::string_view id_token);

}  // namespace solvaro::backend::firebase
