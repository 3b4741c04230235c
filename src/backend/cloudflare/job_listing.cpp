#include "solvaro/backend/cloudflare/job_listing.hpp"

#include <fmt/format.h>

#include <array>

#include "core/base/log.hpp"
#include "core/base/time.hpp"

namespace solvaro::backend::cloudflare {
namespace {

core::json::Value text_or_null(std::optional<std::string>& text) {
  return text ? core::json::Value(*std::move(text)) : core::json::Value();
}

// The row under the Job's own keys, ready for the Job reader. One object
// serves every row of a listing: each row moves its texts into it and the
// reader moves them on into the Job, so the keys and the member list are
// made once and no text is copied. "tenant_id" is "", "notes" and
// "workflow_id" stay null.
class RowObject {
 public:
  RowObject() {
    core::json::Object members;
    members.reserve(kKeys.size());
    for (std::string_view key : kKeys) members.push_back(core::json::Member{std::string(key), nullptr});
    value_ = core::json::Value(std::move(members));
  }

  core::json::Value& fill(CloudJobRow& row, const std::string& listed_at) {
    core::json::Object& m = value_.as_object();
    m[0].value = std::move(row.id);
    m[1].value = "";
    m[2].value = std::move(row.address);
    m[3].value = std::move(row.postcode);
    m[4].value = std::move(row.customer_name);
    m[5].value = std::move(row.installation_type);
    m[6].value = std::move(row.status);
    m[7].value = text_or_null(row.assigned_subcontractor_id);
    m[8].value = row.created_at ? *std::move(row.created_at) : listed_at;
    m[9].value = row.updated_at ? *std::move(row.updated_at) : listed_at;
    m[10].value = text_or_null(row.scheduled_date);
    return value_;
  }

 private:
  static constexpr std::array<std::string_view, 13> kKeys = {
      "id", "tenant_id", "address", "postcode", "customer_name", "installation_type", "status",
      "assigned_subcontractor_id", "created_at", "updated_at", "scheduled_date", "notes", "workflow_id"};
  core::json::Value value_;
};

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
  auto reply = TRY(decode_reply<JobsApiResponse>(text));
  if (!reply.ok) return backend_failure(fmt::format("Cloudflare jobs: ok=false, error={}", reply.error.value_or("")));

  const std::string listed_at = core::format_rfc3339(service.clock.now());
  std::vector<jobs::Job> jobs;
  jobs.reserve(reply.jobs.size());
  RowObject object;
  for (CloudJobRow& row : reply.jobs) {
    auto job = core::json::from_value<jobs::Job>(std::move(object.fill(row, listed_at)));
    if (job) {
      jobs.push_back(*std::move(job));
    } else {
      service.errors(fmt::format("[cloudflare] skipping unparseable job row: {}", core::log_text(job.error().message)));
    }
  }
  return jobs;
}

}  // namespace solvaro::backend::cloudflare
