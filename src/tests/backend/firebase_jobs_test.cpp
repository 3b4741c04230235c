// The tenant document, the job reads and the job writes of a Firebase
// company against the Firestore fake.
#include <gtest/gtest.h>

#include "core/base/base64.hpp"
#include "firebase_fixture.hpp"
#include "solvaro/backend/firebase/firestore_request.hpp"
#include "solvaro/backend/firebase/job_document.hpp"

namespace solvaro::backend::firebase {
namespace {

// Checks what the provider makes of tenant and job documents, from the request it sends to the
// value or error text it returns. A test either stores documents in the fake or queues a fault,
// which answers the next request in place of the fake's own reply. It then calls the provider and
// compares the result, the printed lines and the logged requests. Faults are used up one per
// request, so each must be queued right before the call it is meant for. SetUp gives every test an
// empty world with only the project and u1 in it, so no test builds on another's documents.
const std::string kFirestore = "firestore.googleapis.com";

// Wraps a string the way Firestore stores it: text("u1") gives {"stringValue":"u1"}. It serves
// both for fields put into the fake and for the values expected back.
nlohmann::json text(std::string_view t) {
  return {{"stringValue", t}};
}

using FirebaseTenantDocument = FirebaseTest;

// Each case overwrites the same document, so no field of the case before remains, and reads it
// through both get_tenant_config and get_branding.
TEST_F(FirebaseTenantDocument, FieldsTakeTheirDefaultsAndTheDocumentIsReadAnonymously) {
  struct Case {
    nlohmann::json document_fields;
    TenantBranding branding;
  };
  // A default stands in only for a field that is absent or holds no string: the integer 255 as
  // primary_color gives "#1E3A8A". A string is kept as it is, so " #111 " keeps its spaces and an
  // empty accent_color stays empty instead of turning into "#10B981".
  const std::vector<Case> cases = {
      {{{"company_name", text("Acme Heat")}}, {"Acme Heat", "#1E3A8A", "#7C3AED", "#10B981", {}, {}, {}}},
      {{{"company_name", text("")},
        {"primary_color", {{"integerValue", "255"}}},
        {"logo_url", {{"nullValue", nullptr}}}},
       {"", "#1E3A8A", "#7C3AED", "#10B981", {}, {}, {}}},
      {nlohmann::json::object(), {"", "#1E3A8A", "#7C3AED", "#10B981", {}, {}, {}}},
      {{{"company_name", text("A")},
        {"primary_color", text("red")},
        {"secondary_color", text(" #111 ")},
        {"accent_color", text("")},
        {"logo_url", text("https://x/l.png")},
        {"favicon_url", text("")},
        {"custom_css", text("body{}")},
        {"licensed_types", {{"arrayValue", {{"values", {text("dmev")}}}}}}},
       {"A", "red", " #111 ", "", "https://x/l.png", "", "body{}"}},
  };
  for (const auto& c : cases) {
    put_document("tenants/acme", c.document_fields);
    auto config = provider().get_tenant_config({.tenant_id = "acme"});
    ASSERT_TRUE(config) << config.error().message;
    // The tenant id fills both the first and the third member, since the documents hold neither.
    // The list of types is the same three in every case, even in the last one, whose document
    // lists only "dmev".
    EXPECT_EQ(
        *config,
        (TenantConfig{
            "acme", c.branding.company_name, "acme", c.branding, {"solar", "heat_pump", "ev_charger"}}));
    EXPECT_EQ(provider().get_branding({.tenant_id = "acme"}), c.branding);
  }
  // The log is not cleared between the cases, so this covers the reads of all of them. The logged
  // headers are put into a FakeRequest to use its lookup by name.
  for (const auto& sent : cloud().requests())
    EXPECT_FALSE(fakes::FakeRequest{.headers = sent.headers}.header("Authorization"));
}

// No test document exists for "acme" here, so each answer about it comes from the fault queued
// just before the call.
TEST_F(FirebaseTenantDocument, FailuresOfTheRead) {
  EXPECT_EQ(error_of(provider().get_tenant_config({.tenant_id = "nobody"})), "Tenant not found: nobody");
  // A refusal reads the same as a tenant that does not exist; the status in the reply's body does
  // not reach the message.
  fault(kFirestore, "", fakes::Fault::status(403, R"({"error":{"status":"PERMISSION_DENIED"}})"));
  EXPECT_EQ(error_of(provider().get_branding({.tenant_id = "acme"})), "Tenant not found: acme");
  // A document with a name but no "fields" is an error, whereas an empty "fields" object, as in
  // the test above, yields the defaults.
  fault(kFirestore, "",
        fakes::Fault::status(200, R"({"name":"projects/p/databases/(default)/documents/tenants/acme"})"));
  EXPECT_EQ(error_of(provider().get_tenant_config({.tenant_id = "acme"})), "Invalid tenant document");
  fault(kFirestore, "", fakes::Fault::status(200, "<html>"));
  EXPECT_EQ(error_of(provider().get_tenant_config({.tenant_id = "acme"})),
            decoding_error("expected value at line 1 column 1").message);
  // An id that would climb out of the collection names one segment only.
  EXPECT_EQ(error_of(provider().get_tenant_config({.tenant_id = "../users/u1"})),
            "Tenant not found: ../users/u1");
}

using FirebaseJobReads = FirebaseTest;

// The request names no user: the id in the query and in the printed line comes from the token,
// which belongs to u1. That is why j3, assigned to u2, stays out of both lists.
TEST_F(FirebaseJobReads, ListsTheTokensJobsWithAnOptionalStatus) {
  put_document("jobs/j1", {{"assignedSubcontractorId", text("u1")}, {"status", text("scheduled")}});
  put_document("jobs/j2", {{"assignedSubcontractorId", text("u1")}, {"status", text("completed")}});
  put_document("jobs/j3", {{"assignedSubcontractorId", text("u2")}, {"status", text("scheduled")}});
  // Joins the ids with a space after each, so one comparison checks number, order and identity:
  // two jobs give "j1 j2 ".
  auto ids = [](const BackendResult<std::vector<jobs::Job>>& jobs) {
    std::string all;
    for (const auto& job : jobs.value()) all += job.id + " ";
    return all;
  };
  EXPECT_EQ(ids(provider().list_jobs({.tenant_id = "acme", .id_token = core::Secret(token())})), "j1 j2 ");
  EXPECT_EQ(ids(provider().list_jobs(
                {.tenant_id = "acme", .status = "scheduled", .id_token = core::Secret(token())})),
            "j1 ");
  EXPECT_EQ(out_lines(), (std::vector<std::string>{"📋 Fetched 2 jobs assigned to user u1",
                                                   "📋 Fetched 1 jobs assigned to user u1"}));
  const auto sent = cloud().requests();
  ASSERT_EQ(sent.size(), 2u);
  // Both sides are parsed, so key order and spacing do not matter. A single condition is sent as a
  // bare fieldFilter, and the list is capped at 100.
  EXPECT_EQ(nlohmann::json::parse(sent[0].body),
            nlohmann::json::parse(R"({"structuredQuery":{"from":[{"collectionId":"jobs"}],"limit":100,"where":
              {"fieldFilter":{"field":{"fieldPath":"assignedSubcontractorId"},"op":"EQUAL","value":{"stringValue":"u1"}}}}})"));
  // With a status there are two conditions, which must be joined: the same fieldFilter now sits
  // inside a compositeFilter with the operator AND.
  EXPECT_EQ(nlohmann::json::parse(sent[1].body)["structuredQuery"]["where"],
            nlohmann::json::parse(R"({"compositeFilter":{"op":"AND","filters":[
              {"fieldFilter":{"field":{"fieldPath":"assignedSubcontractorId"},"op":"EQUAL","value":{"stringValue":"u1"}}},
              {"fieldFilter":{"field":{"fieldPath":"status"},"op":"EQUAL","value":{"stringValue":"scheduled"}}}]}})"));
}

// A full page of 100 results with four that must be skipped without failing the list.
TEST_F(FirebaseJobReads, LeavesOutResultsThatAreNoJob) {
  nlohmann::json reply = nlohmann::json::array();
  for (int i = 0; i < 100; ++i) {
    const std::string name = "projects/acme-prod/databases/(default)/documents/jobs/j" + std::to_string(i);
    // A result with only a read time carries no document. Three are spread over the page, so that
    // skipping one must not end the reading of the rest.
    if (i == 7 || i == 37 || i == 67) {
      reply.push_back({{"readTime", "2025-03-07T10:00:00Z"}});
    } else if (i == 50) {
      // A document without "fields" is skipped in a list, though get_job reports the same shape as
      // an error.
      reply.push_back({{"document", {{"name", name}}}});
    } else {
      reply.push_back({{"document", {{"name", name}, {"fields", {{"status", text("pending")}}}}}});
    }
  }
  fault(kFirestore, "", fakes::Fault::status(200, reply.dump()));
  auto jobs = provider().list_jobs({.tenant_id = "acme", .id_token = core::Secret(token())});
  ASSERT_TRUE(jobs) << jobs.error().message;
  // 100 results less the three without a document and the one without fields leave 96. The printed
  // line counts the jobs kept, not the results received.
  EXPECT_EQ(jobs->size(), 96u);
  EXPECT_EQ(out_lines(), std::vector<std::string>{"📋 Fetched 96 jobs assigned to user u1"});
}

TEST_F(FirebaseJobReads, ListingFailures) {
  // Well formed but signed by nobody: the service refuses it, not the reader.
  const std::string forged =
      "e30." + core::base64_encode(R"({"user_id":"u1"})", core::kBase64UrlNoPad) + ".c2ln";
  const auto refused = provider().list_jobs({.tenant_id = "acme", .id_token = core::Secret(forged)});
  ASSERT_FALSE(refused);
  // The service's own JSON error is appended to the message, which is why the prefix ends in a
  // brace.
  EXPECT_TRUE(refused.error().message.starts_with("Failed to fetch jobs: {")) << refused.error().message;
  EXPECT_NE(refused.error().message.find("UNAUTHENTICATED"), std::string::npos);

  // An object is valid JSON but not the array a query answers with, so this must fail instead of
  // passing for an empty list.
  fault(kFirestore, "", fakes::Fault::status(200, R"({"document":{}})"));
  EXPECT_EQ(error_of(provider().list_jobs({.tenant_id = "acme", .id_token = core::Secret(token())})),
            decoding_error("a query reply is an array of results").message);
  // Two segments make no token, so no user id can be read from it.
  EXPECT_EQ(error_of(provider().list_jobs({.tenant_id = "acme", .id_token = core::Secret("a.b")})),
            "Invalid JWT token format");
  // The forged token and the faulted reply account for both requests; the malformed token was
  // turned down before anything was sent.
  EXPECT_EQ(cloud().requests().size(), 2u);
}

// A single job is read from the tenant's own collection, tenants/acme/jobs, while the list above
// queries the top-level jobs collection. A document put in the wrong one would not be found.
TEST_F(FirebaseJobReads, OneJobByItsId) {
  put_document("tenants/acme/jobs/j1", {{"customerName", text("Bo")}, {"status", text("approved")}});
  // The id must be escaped in the path: a bare "?" would start the query and cut the id down to
  // "a".
  put_document("tenants/acme/jobs/a?b%c", {{"customerName", text("Odd")}});
  auto found = provider().get_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())});
  ASSERT_TRUE(found && *found) << error_of(found);
  EXPECT_EQ((*found)->customer_name, "Bo");
  EXPECT_EQ((*found)->status, jobs::JobStatus::approved);
  EXPECT_EQ(provider()
                .get_job({.tenant_id = "acme", .job_id = "a?b%c", .id_token = core::Secret(token())})
                .value()
                ->customer_name,
            "Odd");
  // A job that does not exist is a success holding an empty optional, so callers must check both
  // layers.
  auto missing =
      provider().get_job({.tenant_id = "acme", .job_id = "nope", .id_token = core::Secret(token())});
  ASSERT_TRUE(missing) << missing.error().message;
  EXPECT_FALSE(*missing);
  // As a path this would fold back into jobs/j1, which exists. The error shows that the id is not
  // resolved that way.
  EXPECT_EQ(error_of(provider().get_job(
                {.tenant_id = "acme", .job_id = "j1/../j1", .id_token = core::Secret(token())})),
            "Failed to fetch job");
  fault(kFirestore, "", fakes::Fault::status(500, "{}"));
  EXPECT_EQ(
      error_of(provider().get_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())})),
      "Failed to fetch job");
  // The body has 11 characters and breaks off before its closing brace, which gives column 11 in
  // the expected text.
  fault(kFirestore, "", fakes::Fault::status(200, "{\"name\":\"x\""));
  EXPECT_EQ(
      error_of(provider().get_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())})),
      decoding_error("EOF while parsing an object at line 1 column 11").message);
  fault(kFirestore, "",
        fakes::Fault::status(200, R"({"name":"projects/p/databases/(default)/documents/j1"})"));
  EXPECT_EQ(
      error_of(provider().get_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())})),
      "Missing fields in document");
}

// Neither the status nor the content of the photo reply counts: it lists p1, yet the result is
// empty for 200 and for 403. Only an exchange that yields no HTTP reply is an error.
TEST_F(FirebaseJobReads, PhotosAreAlwaysNoneAndHealthIsAnyReply) {
  for (int status : {200, 403}) {
    fault(kFirestore, "", fakes::Fault::status(status, R"({"documents":[{"name":"p1"}]})"));
    EXPECT_EQ(provider()
                  .list_photos({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())})
                  .value()
                  .size(),
              0u);
  }
  // Bytes that are no HTTP: a dropped line would be sent again on a fresh one.
  fault(kFirestore, "", fakes::Fault::raw_bytes("not http\r\n\r\n"));
  EXPECT_FALSE(
      provider().list_photos({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())}));

  EXPECT_EQ(provider().health_check(), true);
  // A refusal still proves that the service can be reached, so it counts as healthy.
  fault(kFirestore, "", fakes::Fault::status(403));
  EXPECT_EQ(provider().health_check(), true);
  fault(kFirestore, "", fakes::Fault::raw_bytes("not http\r\n\r\n"));
  EXPECT_EQ(provider().health_check(), false);
}

using FirebaseJobWrites = FirebaseTest;

// The status differs from the "pending" that the update test stores first, so a write can be told
// from a leftover. Members not named here, such as the notes, keep their defaults.
jobs::Job sample_job(std::string id) {
  return {.id = std::move(id),
          .tenant_id = "acme",
          .address = "1 Lane",
          .postcode = "AB1 2CD",
          .customer_name = "Bo",
          .status = jobs::JobStatus::in_progress,
          .created_at = "2025-01-01T00:00:00Z",
          .updated_at = "2025-01-02T00:00:00Z"};
}

TEST_F(FirebaseJobWrites, CreateWritesTheJobsFieldsUnderItsId) {
  // The id needs escaping in a query: the space, "?" and "%" become %20, %3F and %25, so the fake
  // must get back the exact id it stores under.
  const jobs::Job job = sample_job("j 1?%");
  auto created = provider().create_job({.tenant_id = "acme", .job = job, .id_token = core::Secret(token())});
  ASSERT_TRUE(created) << created.error().message;
  EXPECT_EQ(core::json::to_text(*created), core::json::to_text(job));
  EXPECT_EQ(cloud().requests().at(0).query, "documentId=j%201%3F%25");
  // The body holds nothing but "fields"; the id travels in the query.
  EXPECT_EQ(nlohmann::json::parse(cloud().requests().at(0).body),
            nlohmann::json::parse(core::json::to_text(
                core::json::Value(core::json::Object{{"fields", job_to_firestore_fields(job)}}))));
  EXPECT_EQ(document("tenants/acme/jobs/j 1?%").value()["status"], text("in_progress"));

  // The first create left the document in place, so the fake itself answers 409 and no fault is
  // needed.
  auto again = provider().create_job({.tenant_id = "acme", .job = job, .id_token = core::Secret(token())});
  EXPECT_EQ(
      error_of(again),
      R"(Failed to create job: {"error":{"code":409,"message":"Document already exists: )"
      R"(projects/acme-prod/databases/(default)/documents/tenants/acme/jobs/j 1?%","status":"ALREADY_EXISTS"}})");
  // The error body is parsed and written anew, not copied: spaces and line breaks go, and keys are
  // sorted at every depth, so "a" comes before "z" and the inner "a" before "b".
  fault(kFirestore, "", fakes::Fault::status(409, "{ \"z\" : [1, {\"b\":2, \"a\":1}],\n  \"a\" : null }"));
  EXPECT_EQ(
      error_of(provider().create_job({.tenant_id = "acme", .job = job, .id_token = core::Secret(token())})),
      R"(Failed to create job: {"a":null,"z":[1,{"a":1,"b":2}]})");
  // An empty body cannot be parsed, so the decoding error takes the place of the "Failed to create
  // job" message.
  fault(kFirestore, "", fakes::Fault::status(500));
  EXPECT_EQ(
      error_of(provider().create_job({.tenant_id = "acme", .job = job, .id_token = core::Secret(token())})),
      decoding_error("EOF while parsing a value at line 1 column 0").message);
}

TEST_F(FirebaseJobWrites, UpdateKeepsTheOfficesOtherFields) {
  // officeNote is no field of a job. It survives because the update names the fields it writes,
  // and a write of the whole document would drop it.
  put_document("tenants/acme/jobs/j1", {{"status", text("pending")}, {"officeNote", text("call first")}});
  auto updated = provider().update_job(
      {.tenant_id = "acme", .job = sample_job("j1"), .id_token = core::Secret(token())});
  ASSERT_TRUE(updated) << updated.error().message;
  const auto stored = document("tenants/acme/jobs/j1").value();
  EXPECT_EQ(stored["status"], text("in_progress"));
  EXPECT_EQ(stored["officeNote"], text("call first"));
  EXPECT_EQ(stored["customer_email"], nullptr);

  // Drops the successful update from the log, so that the count below covers the failing one
  // alone.
  cloud().clear_requests();
  fault(kFirestore, "", fakes::Fault::status(404, R"({"error":{}})"));
  EXPECT_EQ(error_of(provider().update_job(
                {.tenant_id = "acme", .job = sample_job("j1"), .id_token = core::Secret(token())})),
            "Failed to update job");
  // One request means that a missing document is neither retried nor created in a second step.
  EXPECT_EQ(cloud().requests().size(), 1u);
}

// The first delete is answered by the fake and really removes the document; the later replies come
// from faults, so it does not matter that j1 is already gone.
TEST_F(FirebaseJobWrites, DeleteSucceedsOnAnyTwoHundred) {
  put_document("tenants/acme/jobs/j1", {{"status", text("pending")}});
  EXPECT_TRUE(
      provider().delete_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())}));
  EXPECT_FALSE(document("tenants/acme/jobs/j1"));
  // A 204 has no body, so success must not depend on parsing one.
  fault(kFirestore, "", fakes::Fault::status(204));
  EXPECT_TRUE(
      provider().delete_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())}));
  fault(kFirestore, "", fakes::Fault::status(403, "{}"));
  EXPECT_EQ(error_of(provider().delete_job(
                {.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(token())})),
            "Failed to delete job");
  EXPECT_EQ(cloud().requests().back().method, "DELETE");
}

}  // namespace
}  // namespace solvaro::backend::firebase
