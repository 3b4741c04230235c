// The pull's Firestore work: reading 10,000 realistic job documents both as
// jobs and as cloud job updates (goal: under 10 µs a document for the two
// together), and gathering 50 pages of 100 assigned jobs from the Firestore
// fake over loopback TLS (reported as pages a second).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/clock.hpp"
#include "core/bench/goal.hpp"
#include "core/json/reader.hpp"
#include "core/net/client_factory.hpp"
#include "fake_firestore.hpp"
#include "solvaro/backend/firebase/cloud_job_update.hpp"
#include "solvaro/backend/firebase/job_document.hpp"
#include "solvaro/backend/firebase/job_queries.hpp"

namespace solvaro::backend::firebase {
namespace {

// Builds job documents from one text template and puts them to two timed uses. The reading
// benchmark parses its documents before the loop, so it times just the two conversions from parsed
// values, all in memory. The paging benchmark loads the same fields into a loopback fake once,
// then times whole listings through the HTTP client. The goal rests on the counter that the
// reading benchmark sets; the paging figure has no limit.
constexpr int kDocuments = 10'000;
constexpr int kPages = 50;
constexpr int kPageSize = 100;

// The fields of one job as the office's web app writes them.
std::string job_fields(int i) {
  // Doubled braces are literal braces to fmt. {0} is the index and {1} the minute of updatedAt,
  // kept to 0-59 by i % 60: index 125 gives TRK-000125 and 09:05. Widths such as {0:03} are
  // minimums, so larger indexes simply make longer text.
  return fmt::format(
      R"({{"customerName":{{"stringValue":"Customer {0}"}},"customerEmail":{{"stringValue":"c{0}@example.com"}},)"
      R"("customerPhone":{{"stringValue":"07700 900{0:03}"}},"propertyAddress":{{"stringValue":"{0} High Street, Leeds"}},)"
      R"("location":{{"mapValue":{{"fields":{{"address":{{"stringValue":"{0} High Street"}},"postcode":{{"stringValue":"LS1 {0}AB"}},)"
      R"("lat":{{"doubleValue":53.79}},"lng":{{"doubleValue":-1.54}}}}}}}},)"
      R"("services":{{"arrayValue":{{"values":[{{"stringValue":"heat_pump"}},{{"stringValue":"solar"}}]}}}},)"
      R"("status":{{"stringValue":"scheduled"}},"workflowStatus":{{"stringValue":"pre_install"}},)"
      R"("assignedSubcontractorId":{{"stringValue":"u1"}},"assignedTo":{{"arrayValue":{{"values":[{{"stringValue":"u1"}},{{"stringValue":"u7"}}]}}}},)"
      R"("tenantId":{{"stringValue":"acme"}},"trackingNumber":{{"stringValue":"TRK-{0:06}"}},"priority":{{"stringValue":"high"}},)"
      R"("createdAt":{{"timestampValue":"2024-04-01T08:00:00.123456Z"}},"updatedAt":{{"timestampValue":"2024-05-01T09:{1:02}:00Z"}},)"
      R"("scheduledDate":{{"stringValue":"2024-06-01"}},"workflowTemplateId":{{"stringValue":"wf-heat-pump-v3"}},)"
      R"("description":{{"stringValue":"Air-source heat pump with a 200 l cylinder; loft access via the landing."}},)"
      R"("title":{{"stringValue":"Heat pump install"}},"approvedAt":{{"timestampValue":"2024-05-02T10:00:00Z"}},)"
      R"("approvedBy":{{"stringValue":"manager-2"}},"payoutStatus":{{"stringValue":"pending"}},"payoutAmount":{{"integerValue":"1250"}},)"
      R"("payoutDate":{{"stringValue":"2024-06-15"}},"property_lat":{{"doubleValue":53.7997}},"property_long":{{"doubleValue":-1.5492}}}})",
      i, i % 60);
}

std::vector<core::json::Value> documents() {
  std::vector<core::json::Value> out;
  out.reserve(kDocuments);
  for (int i = 0; i < kDocuments; ++i) {
    // The envelope around the fields: the resource name ends in the job's id, and the two times
    // stand beside "fields", not inside it. The result of job_fields goes in as raw JSON, so it
    // must be a complete object.
    const std::string text =
        fmt::format(R"({{"name":"projects/acme-prod/databases/(default)/documents/jobs/job-{:06}","fields":{},)"
                    R"("createTime":"2024-04-01T08:00:00.123456Z","updateTime":"2024-05-01T09:00:00.654321Z"}})",
                    i, job_fields(i));
    out.push_back(*core::json::parse(text));
  }
  return out;
}

void read_job_documents(benchmark::State& state) {
  const auto docs = documents();
  const core::FixedClock clock({1714554000, 0});
  for (auto _ : state) {
    // A new set for each pass, shared by that pass's documents. Kept across passes, it would hand
    // later passes the entries of earlier ones, and they would no longer do the same work.
    std::unordered_set<std::string> seen;
    for (const auto& document : docs) {
      auto job = job_from_firestore_document(document, clock);
      auto update = cloud_job_update_from_document(document, seen);
      benchmark::DoNotOptimize(job);
      benchmark::DoNotOptimize(update);
    }
  }
  state.SetItemsProcessed(state.iterations() * kDocuments);
  // A rate divides the document count by the elapsed time, and kInvert turns that into seconds per
  // document. For example, 20 passes are 200,000 documents; in 1.2 s that gives 0.000006.
  state.counters["time_per_document"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDocuments,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(read_job_documents)->Unit(benchmark::kMillisecond);

const ::bench::Goals goals{
    {.benchmark = "read_job_documents",
     .figure = "Firestore, a job document read as a job and as an update",
     .limit = 10,
     .unit = " us",
     .counter = "time_per_document",
     .scale = 1e6},
};

void gather_job_pages(benchmark::State& state) {
  // One page short of 50 full ones, so the 50th page is the last request.
  static FakeFirestore fake((kPages - 1) * kPageSize + kPageSize / 2,
                            [](int i) { return nlohmann::json::parse(job_fields(i)); });
  // Declared after the fake, so it is destroyed before the server it talks to.
  static const core::net::Client client = *core::net::ClientFactory().make({});
  const FirestoreDatabase database{client, documents_root("https://firestore.googleapis.com", "acme-prod")};
  for (auto _ : state) {
    auto jobs = query_assigned_job_documents(database, "u1", fake.token, std::nullopt, kPageSize);
    // A listing that stopped early would look fast, so the exact count is checked on every round.
    if (!jobs || jobs->size() != (kPages - 1) * kPageSize + kPageSize / 2) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(jobs);
  }
  // Each iteration counts as 50 pages, the half-full last one included: 2 iterations in 0.5 s
  // report 200 pages a second.
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kPages, benchmark::Counter::kIsRate);
}
// Real time, since much of a listing is spent waiting on the connection, which this thread's CPU
// time would leave out.
BENCHMARK(gather_job_pages)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace solvaro::backend::firebase
