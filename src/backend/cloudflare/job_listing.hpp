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

// The jobs of a listing's 2xx reply body, as list_jobs reads it: the
// decoding error, the service's refusal, or the jobs (each skipped row's line
// sent to the service's error lines). Apart from the request, so that its own
// cost can be timed.
BackendResult<std::vector<jobs::Job>> jobs_of_reply(const Service& service, std::string_view text);

}  // namespace solvaro::backend::cloudflare
