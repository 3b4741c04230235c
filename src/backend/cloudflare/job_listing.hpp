// The jobs the company's service lists for the bearer of a token, in the
// service's order. A row that is not a job is skipped with a line; a reply
// that is not a listing fails as a whole.
#pragma once

#include <string_view>
#include <vector>

#include "solvaro/backend/cloudflare/signed_post.hpp"
#include "solvaro/jobs/job.hpp"

namespace solvaro::backend::cloudflare {

// Rows without their own times carry the one listing time, taken before the
// first row; every job has the empty tenant id.
BackendResult<std::vector<jobs::Job>> list_jobs(const Service& service, std::string_view access_token);

}  // namespace solvaro::backend::cloudflare
