#include "solvaro/backend/cloudflare/job_listing.hpp"

#include <fmt/format.h>

#include "core/base/log.hpp"
#include "core/base/time.hpp"

namespace solvaro::backend::cloudflare {
namespace {

core::json::Value text_or_null(std::optional<std::string>& text) {
  return text ? core::json::Value(*std::move(text)) : core::json::Value();
}

// The row under the Job's own keys, ready for the Job reader.
core::json::Value job_object(CloudJobRow& row, const std::string& listed_at) {
  return core::json::Object{
      {"id", std::move(row.id)},
      {"tenant_id", ""},
      {"address", std::move(row.address)},
      {"postcode", std::move(row.postcode)},
      {"customer_name", std::move(row.customer_name)},
      {"installation_type", std::move(row.installation_type)},
      {"status", std::move(row.status)},
      {"assigned_subcontractor_id", text_or_null(row.assigned_subcontractor_id)},
      {"created_at", row.created_at ? *std::move(row.created_at) : listed_at},
      {"updated_at", row.updated_at ? *std::move(row.updated_at) : listed_at},
      {"scheduled_date", text_or_null(row.scheduled_date)},
      {"notes", nullptr},
      {"workflow_id", nullptr},
  };
}

}  // namespace

BackendResult<std::vector<sync::Job>> list_jobs(const Service& service, std::string_view access_token) {
  auto bearer = TRY(bearer_header(access_token));
  const std::string text = TRY(exchange(service,
                                        {.url = service_url(service.config.api_base_url, "/api/solvaro/jobs"),
                                         .headers = {std::move(bearer)}},
                                        "Cloudflare jobs fetch failed:"));
  auto reply = TRY(decode_reply<JobsApiResponse>(text));
  if (!reply.ok) return backend_failure(fmt::format("Cloudflare jobs: ok=false, error={}", reply.error.value_or("")));

  const std::string listed_at = core::format_rfc3339(service.clock.now());
  std::vector<sync::Job> jobs;
  jobs.reserve(reply.jobs.size());
  for (CloudJobRow& row : reply.jobs) {
    auto job = core::json::from_value<sync::Job>(job_object(row, listed_at));
    if (job) {
      jobs.push_back(*std::move(job));
    } else {
      service.errors(fmt::format("[cloudflare] skipping unparseable job row: {}", core::log_text(job.error().message)));
    }
  }
  return jobs;
}

}  // namespace solvaro::backend::cloudflare
