#include "solvaro/backend/cloudflare/job_listing.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/time.hpp"

namespace solvaro::backend::cloudflare {
namespace {

// The row made a Job: its words checked in the Job's field order, its missing
// times the listing's. The Job reader's message when a word is not one.
core::Result<void> complete(CloudJobRow& row, const std::string& listed_at) {
  row.installation_type = TRY(core::json::words_of<jobs::InstallationType>.match(row.installation_type_word));
  row.status = TRY(core::json::words_of<jobs::JobStatus>.match(row.status_word));
  row.created_at = row.created_at_text ? *std::move(row.created_at_text) : listed_at;
  row.updated_at = row.updated_at_text ? *std::move(row.updated_at_text) : listed_at;
  return {};
}

}  // namespace

// Every job of the user comes in one reply.
constexpr std::size_t kJobsReplyLimit = 64u << 20;

BackendResult<std::vector<jobs::Job>> list_jobs(const Service& service, std::string_view access_token) {
  auto bearer = TRY(bearer_header(access_token));
  const std::string text = TRY(exchange(service,
                                        {.url = service_url(service.config.api_base_url, "/api/solvaro/jobs"),
                                         .headers = {std::move(bearer)},
                                         .body_limit = kJobsReplyLimit},
                                        "Cloudflare jobs fetch failed:"));
  return jobs_of_reply(service, text);
}

BackendResult<std::vector<jobs::Job>> jobs_of_reply(const Service& service, std::string_view text) {
  auto reply = TRY(decode_reply<JobsApiResponse>(text));
  if (!reply.ok) return backend_failure(fmt::format("Cloudflare jobs: ok=false, error={}", reply.error.value_or("")));

  const std::string listed_at = core::format_rfc3339(service.clock.now());
  std::vector<jobs::Job> jobs;
  jobs.reserve(reply.jobs.size());
  for (CloudJobRow& row : reply.jobs) {
    if (auto made = complete(row, listed_at)) {
      jobs.push_back(std::move(static_cast<jobs::Job&>(row)));
    } else {
      service.errors(fmt::format("[cloudflare] skipping unparseable job row: {}", core::log_text(made.error().message)));
    }
  }
  return jobs;
}

}  // namespace solvaro::backend::cloudflare
