// The job listing against the Cloudflare fake: rows become jobs in the
// service's order, unreadable rows are skipped with a line, and a reply that
// is not a listing fails whole.
#include "solvaro/backend/cloudflare/job_listing.hpp"

#include <atomic>

#include "cloudflare_fixture.hpp"

namespace solvaro::backend::cloudflare {
namespace {

using ListingTest = CloudflareTest;

// kNow as the listing writes it: half a second becomes .500 and the zone is written as +00:00, not
// Z.
constexpr std::string_view kListedAt = "2025-03-07T10:00:00.500+00:00";

TEST_F(ListingTest, RowsBecomeJobsInTheServicesOrder) {
  // The helper signs in through a provider of its own and then clears the request log, so the
  // single request counted at the end is the listing.
  const std::string token = signed_in_token();
  cloud().with_world([](fakes::World& w) {
    // Five rows give three jobs. j3 has an unknown status, and j4 has none, which reads as an
    // empty text and is just as unknown. The second j1 has a null created_at and no updated_at, so
    // both take the listing time.
    w.cloudflare.at(std::string(kHost)).jobs = nlohmann::json::parse(R"([
      {"id": "j1", "address": "1 High St", "postcode": "AB1 2CD", "customer_name": "Ann", "installation_type": "solar",
       "status": "scheduled", "scheduled_date": "2025-04-01", "assigned_subcontractor_id": "cf-u1",
       "created_at": "2025-01-01T00:00:00Z", "updated_at": "2025-02-01T00:00:00Z", "notes": "ignored"},
      {"id": "j2", "installation_type": "insulation", "status": "pending"},
      {"id": "j3", "installation_type": "solar", "status": "finished"},
      {"id": "j4", "installation_type": "solar"},
      {"id": "j1", "installation_type": "heat_pump", "status": "completed", "created_at": null}
    ])");
  });
  // The tenant and status passed here have no effect on the result: jobs of differing status come
  // back, and their tenant_id stays empty.
  auto jobs = provider()->list_jobs(
      {.tenant_id = "ignored-tenant", .status = "ignored-status", .id_token = core::Secret(token)});
  ASSERT_TRUE(jobs) << jobs.error().message;
  ASSERT_EQ(jobs->size(), 3u);

  const jobs::Job& first = (*jobs)[0];
  EXPECT_EQ(first.id, "j1");
  EXPECT_EQ(first.tenant_id, "");
  EXPECT_EQ(first.address, "1 High St");
  EXPECT_EQ(first.postcode, "AB1 2CD");
  EXPECT_EQ(first.customer_name, "Ann");
  EXPECT_EQ(first.installation_type, jobs::InstallationType::solar);
  EXPECT_EQ(first.status, jobs::JobStatus::scheduled);
  EXPECT_EQ(first.scheduled_date, "2025-04-01");
  EXPECT_EQ(first.assigned_subcontractor_id, "cf-u1");
  EXPECT_EQ(first.created_at, "2025-01-01T00:00:00Z");
  EXPECT_EQ(first.updated_at, "2025-02-01T00:00:00Z");
  EXPECT_EQ(first.notes, std::nullopt);
  EXPECT_EQ(first.workflow_id, std::nullopt);
  EXPECT_EQ(first.title, std::nullopt);
  EXPECT_EQ(first.property_address, std::nullopt);

  const jobs::Job& second = (*jobs)[1];
  // The service's word "insulation" is mapped to loft_insulation; the other types in these rows
  // keep their names.
  EXPECT_EQ(second.installation_type, jobs::InstallationType::loft_insulation);
  EXPECT_EQ(second.address, "");
  EXPECT_EQ(second.assigned_subcontractor_id, std::nullopt);
  EXPECT_EQ(second.scheduled_date, std::nullopt);
  EXPECT_EQ(second.created_at, kListedAt);
  EXPECT_EQ(second.updated_at, kListedAt);

  EXPECT_EQ((*jobs)[2].id, "j1");  // a repeated row stays
  EXPECT_EQ((*jobs)[2].created_at, kListedAt);
  EXPECT_EQ((*jobs)[2].updated_at, kListedAt);

  const std::string words =
      "expected one of `pending`, `scheduled`, `in_progress`, `completed`, `on_hold`, `cancelled`, `draft`, "
      "`pending_review`, `approved`";
  // One line for each skipped row, in row order. The missing status of j4 shows as an empty name
  // between the backquotes.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[cloudflare] skipping unparseable job row: unknown variant `finished`, " + words,
                       "[cloudflare] skipping unparseable job row: unknown variant ``, " + words,
                   }));

  // One GET with the bearer token: no body, no signature.
  const auto log = cloud().requests();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].path, "/api/solvaro/jobs");
  EXPECT_EQ(log[0].body, "");
  EXPECT_EQ(fakes::FakeRequest{.headers = log[0].headers}.header("Authorization"), "Bearer " + token);
}

// Each reading of the time is one millisecond later than the one before.
class SteppingClock final : public core::Clock {
 public:
  [[nodiscard]] core::Timestamp now() const override {
    // The count is scaled to nanoseconds, so reading 1 gives 1 ms and reading 2 gives 2 ms past
    // the second. The field stays below a full second for 999 readings, far more than one listing
    // needs.
    return core::Timestamp{kNow.seconds, static_cast<std::uint32_t>(++readings_ * 1'000'000)};
  }

 private:
  // Mutable because now() is const and still has to count.
  mutable std::atomic<std::uint32_t> readings_{0};
};

TEST_F(ListingTest, RowsWithoutTimesShareOneListingTime) {
  // Rows a and c carry no times and b only an updated_at, so four of the six times must be filled
  // in by the listing.
  answer("/api/solvaro/jobs", 200,
         R"({"ok":true,"jobs":[{"id":"a","installation_type":"dmev","status":"draft"},)"
         R"({"id":"b","installation_type":"dmev","status":"draft","updated_at":"2025-01-01T00:00:00Z"},)"
         R"({"id":"c","installation_type":"dmev","status":"draft"}]})");
  // The fixture's default clock stands still and would give equal times however often it was read.
  // With the stepping clock, a reading per row would make the rows differ by milliseconds.
  auto jobs = provider("https://acme.test", kSecret, std::make_shared<SteppingClock>())
                  ->list_jobs({.tenant_id = "acme", .id_token = core::Secret("t")});
  ASSERT_TRUE(jobs) << jobs.error().message;
  ASSERT_EQ(jobs->size(), 3u);
  const std::string listed_at = (*jobs)[0].created_at;
  for (const jobs::Job& job : *jobs) EXPECT_EQ(job.created_at, listed_at) << job.id;
  EXPECT_EQ((*jobs)[1].updated_at, "2025-01-01T00:00:00Z");
  EXPECT_EQ((*jobs)[2].updated_at, listed_at);
}

TEST_F(ListingTest, RepliesThatAreNotAListing) {
  auto p = provider();
  struct Case {
    int status;
    std::string body;
    std::string outcome;
  };
  // A mistyped member such as the id 7 fails the whole reply, although the row before it is good;
  // an unknown status word would only skip its row. An ok of false wins over the jobs sent with
  // it, and an absent jobs member is an empty listing. For the map, column 18 is the colon before
  // the brace, as the type is refused before the brace is consumed.
  for (const auto& [status, body, outcome] : {
           Case{200, R"({"ok":true})", "0 jobs"},
           Case{200, R"([true])", "0 jobs"},
           Case{200, R"({"ok":false})", "Cloudflare jobs: ok=false, error="},
           Case{200, R"({"ok":false,"error":"No such user","jobs":[{"id":"j1"}]})", "Cloudflare jobs: ok=false, error=No such user"},
           Case{200, R"({"ok":true,"jobs":[{"id":"j1","status":"pending","installation_type":"solar"},{"id":7}]})",
                "error decoding response body: invalid type: integer `7`, expected a string at line 1 column 85"},
           Case{200, R"({"ok":true,"jobs":{}})",
                "error decoding response body: invalid type: map, expected a sequence at line 1 column 18"},
           Case{403, R"({"ok":false,"error":"Forbidden"})",
                "Cloudflare jobs fetch failed: HTTP 403 \u2014 {\"ok\":false,\"error\":\"Forbidden\"}"},
       }) {
    // Queues one reply for the next request, so it must come before list_jobs and be used up once
    // per round.
    answer("/api/solvaro/jobs", status, body);
    auto jobs = p->list_jobs({.tenant_id = "acme", .id_token = core::Secret("token")});
    EXPECT_EQ(jobs ? fmt::format("{} jobs", jobs->size()) : jobs.error().message, outcome) << body;
  }
  // A reply that fails whole is reported through the result alone, without any skip line.
  EXPECT_TRUE(lines.empty());
}

TEST_F(ListingTest, AnUnknownTokenIsTheServicesRefusal) {
  auto jobs = provider()->list_jobs({.tenant_id = "acme", .id_token = core::Secret("not-a-session")});
  EXPECT_EQ(error_of(jobs), "Cloudflare jobs fetch failed: HTTP 401 \u2014 {\"error\":\"Unauthorized\",\"ok\":false}");
  // The line break in the token is found before anything is sent, so the error comes from the
  // provider and not from the service.
  EXPECT_EQ(error_of(provider()->list_jobs({.tenant_id = "acme", .id_token = core::Secret("a\nb")})),
            "The access token holds a control character and cannot be sent; sign in again.");
  // Counts the first call only, which shows that the second one never reached the network.
  EXPECT_EQ(cloud().requests().size(), 1u);
}

}  // namespace
}  // namespace solvaro::backend::cloudflare
