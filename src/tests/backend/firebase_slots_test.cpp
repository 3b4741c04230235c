// Every slot of the interface on a Firebase company, through BackendProvider
// alone, with what the fakes saw of each call, and what it shows of the
// credentials it is given.
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "core/base/base64.hpp"
#include "core/base/url.hpp"
#include "firebase_fixture.hpp"

namespace solvaro::backend::firebase {
namespace {

// A request as a line: method, host, path and query, then whether the
// service could tell who sent it (the fake checks every bearer token).
// A review item's id shows as "{id}", a signed address's query as "{signed}".
std::string seen(const fakes::LoggedRequest& r) {
  const bool bearer = fakes::FakeRequest{.headers = r.headers}.bearer().has_value();
  // Only 36 hex digits and dashes at the end of the query are replaced, since such an id differs
  // on each run. An id chosen by the caller, like documentId=j2, stays visible.
  std::string query = std::regex_replace(r.query, std::regex("documentId=[0-9a-f-]{36}$"), "documentId={id}");
  if (query.starts_with("X-Goog-Algorithm=")) query = "{signed}";
  return r.method + " " + r.host + r.path + (query.empty() ? "" : "?" + query) + (bearer ? " bearer" : " anonymous");
}

// Turns a result into one line: a success goes through show, a failure becomes "error: " and its
// message, so a failed slot tells its reason in the comparison. Callers must name T, as it cannot
// be deduced from a lambda passed for a std::function.
template <class T>
std::string outcome(const BackendResult<T>& result, const std::function<std::string(const T&)>& show) {
  return result ? show(*result) : "error: " + result.error().message;
}

// The slots share one world and run in the order of the table, which matters: create_job stores
// j2, update_job changes it and delete_job removes it again.
TEST_F(FirebaseTest, EverySlotThroughTheInterface) {
  put_document("tenants/acme", {{"company_name", {{"stringValue", "Acme Heat"}}}});
  // Two documents are called j1, with different statuses: this one is found by list_jobs and sync,
  // the one under the tenant by get_job.
  put_document("jobs/j1", {{"assignedSubcontractorId", {{"stringValue", "u1"}}},
                           {"status", {{"stringValue", "scheduled"}}}});
  put_document("tenants/acme/jobs/j1", {{"status", {{"stringValue", "approved"}}}});
  // The fake issues the refresh token directly, so the refresh_token slot does not depend on
  // authenticate having run before it.
  const std::string refresh = cloud().with_world([](fakes::World& w) {
    auto& project = w.projects.at("acme-prod");
    return w.issue_refresh_token(project, project.users.at("u1"));
  });
  const std::string user = token();
  // Held as the base type, so that the calls below can use nothing but the interface.
  const BackendProvider& p = provider();
  jobs::Job job{
      .id = "j2", .tenant_id = "acme", .address = "1 Lane", .postcode = "AB1 2CD", .customer_name = "Bo"};
  const std::uint8_t image[] = {0xFF, 0xD8, 0xFF};
  const CompliancePhoto photo{.job_id = "j1", .phase = PhotoPhase::mid_install, .uploaded_by = "u1",
                              .original_filename = "a.jpg", .mime_type = "image/jpeg"};
  // The manifest's id names the stored objects: "m1" leads to m1.jpg and m1.json under
  // uploads/j1/mid_install.
  const VerifiedPhotoUpload verified{.image = {0xFF, 0xD8, 0xFF}, .filename = "a.jpg", .job_id = "j1",
                                     .manifest_json = R"({"id":"m1"})", .phase = PhotoPhase::mid_install};
  // The host is derived by the same function that gives the evidence API's address, so the
  // expected line follows it if the default changes.
  const std::string evidence = std::string(core::parse_url(effective_evidence_api_base({})).value().host);
  const std::string root = "firestore.googleapis.com" + std::string(kRoot);

  // One row of the table: the name labels a failed comparison, the call runs one operation and
  // renders its result, and the last two members are the expected rendering and the expected
  // requests in order.
  struct Slot {
    std::string name;
    std::function<std::string()> call;
    std::string outcome;
    std::vector<std::string> requests;
  };
  // The lambdas capture by reference and run only in the loop at the end, so the objects above
  // must outlive the table.
  const std::vector<Slot> slots = {
      {"provider_name", [&] { return std::string(p.provider_name()); }, "Firebase", {}},
      {"health_check",
       [&] { return outcome<bool>(p.health_check(), [](bool up) { return up ? "up" : "down"; }); },
       "up",
       {"GET " + root + "/tenants?pageSize=1 anonymous"}},
      {"authenticate",
       [&] {
         // Signing in takes two requests: the password goes out with the escaped API key, then the
         // new token reads the profile, whose role is "engineer". The key "key 1&x#y" must arrive
         // as key%201%26x%23y, or "&" and "#" would cut it short.
         return outcome<AuthResult>(
             p.authenticate(
                 {.email = "ann@acme.test", .password = core::Secret("pw-ann"), .tenant_id = "acme"}),
             [](const AuthResult& a) { return a.user_id + " " + a.role + " " + a.tenant_id; });
       },
       "u1 engineer acme",
       {"POST identitytoolkit.googleapis.com/v1/accounts:signInWithPassword?key=key%201%26x%23y anonymous",
        "GET " + root + "/users/u1 bearer"}},
      {"refresh_token",
       [&] {
         // A refresh is a single request and, unlike signing in, does not read the profile.
         return outcome<AuthResult>(p.refresh_token({.refresh_token = core::Secret(refresh)}),
                                    [](const AuthResult& a) { return a.user_id; });
       },
       "u1",
       {"POST securetoken.googleapis.com/v1/token?key=key%201%26x%23y anonymous"}},
      {"sign_out",
       [&] {
         // Signing out sends nothing, hence the empty list of requests.
         return p.sign_out({.access_token = core::Secret(user)}) ? std::string("signed out") : "failed";
       },
       "signed out",
       {}},
      {"get_tenant_config",
       [&] {
         return outcome<TenantConfig>(p.get_tenant_config({.tenant_id = "acme"}),
                                      [](const TenantConfig& c) { return c.name + " " + c.slug; });
       },
       "Acme Heat acme",
       {"GET " + root + "/tenants/acme anonymous"}},
      {"get_branding",
       [&] {
         // The document holds only the company name, so the colour shown is the default.
         return outcome<TenantBranding>(p.get_branding({.tenant_id = "acme"}), [](const TenantBranding& b) {
           return b.company_name + " " + b.primary_color;
         });
       },
       "Acme Heat #1E3A8A",
       {"GET " + root + "/tenants/acme anonymous"}},
      {"list_jobs",
       [&] {
         return outcome<std::vector<jobs::Job>>(
             p.list_jobs({.tenant_id = "acme", .id_token = core::Secret(user)}),
             [](const std::vector<jobs::Job>& jobs) {
               return jobs.size() == 1 ? jobs[0].id : "wrong count";
             });
       },
       "j1",
       {"POST " + root + ":runQuery bearer"}},
      {"get_job",
       [&] {
         // The status is rendered as JSON text, which is why it appears in quotes. "approved"
         // proves that the tenant's copy of j1 was read, not the top-level one.
         return outcome<std::optional<jobs::Job>>(
             p.get_job({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(user)}),
             [](const std::optional<jobs::Job>& j) {
               return j ? j->id + " " + std::string(core::json::to_text(j->status)) : "none";
             });
       },
       R"(j1 "approved")",
       {"GET " + root + "/tenants/acme/jobs/j1 bearer"}},
      {"create_job",
       [&] {
         return outcome<jobs::Job>(
             p.create_job({.tenant_id = "acme", .job = job, .id_token = core::Secret(user)}),
             [](const jobs::Job& j) { return j.id; });
       },
       "j2",
       {"POST " + root + "/tenants/acme/jobs?documentId=j2 bearer"}},
      {"update_job",
       [&] {
         // The mask names each field in alphabetical order, including those this job leaves unset,
         // such as notes. A field that is not named, like an office's own, is left alone by
         // Firestore.
         return outcome<jobs::Job>(
             p.update_job({.tenant_id = "acme", .job = job, .id_token = core::Secret(user)}),
             [](const jobs::Job& j) { return j.id; });
       },
       "j2",
       {"PATCH " + root +
        "/tenants/acme/jobs/j2?updateMask.fieldPaths=address&updateMask.fieldPaths=assigned_subcontractor_id&"
        "updateMask.fieldPaths=completed_at&updateMask.fieldPaths=created_at&updateMask.fieldPaths=customer_"
        "email&"
        "updateMask.fieldPaths=customer_name&updateMask.fieldPaths=customer_phone&updateMask.fieldPaths=id&"
        "updateMask.fieldPaths=installation_type&updateMask.fieldPaths=notes&updateMask.fieldPaths=postcode&"
        "updateMask.fieldPaths=scheduled_date&updateMask.fieldPaths=status&updateMask.fieldPaths=tenant_id&"
        "updateMask.fieldPaths=updated_at&updateMask.fieldPaths=workflow_id bearer"}},
      {"delete_job",
       [&] {
         return p.delete_job({.tenant_id = "acme", .job_id = "j2", .id_token = core::Secret(user)})
                    ? std::string("deleted")
                    : "failed";
       },
       "deleted",
       {"DELETE " + root + "/tenants/acme/jobs/j2 bearer"}},
      {"list_photos",
       [&] {
         // No photo is stored, but the request is sent all the same.
         return outcome<std::vector<CompliancePhoto>>(
             p.list_photos({.tenant_id = "acme", .job_id = "j1", .id_token = core::Secret(user)}),
             [](const auto& photos) { return std::to_string(photos.size()); });
       },
       "0",
       {"GET " + root + "/tenants/acme/jobs/j1/photos bearer"}},
      {"upload_photo",
       [&] {
         // The path is built from the user, the date and the seconds of the standing clock, the
         // job, the phase and the file name, so it can be written out in full here. The image goes
         // first and its pending_uploads record second. Inside the name parameter the slashes must
         // be escaped as %2F.
         return outcome<CompliancePhoto>(
             p.upload_photo(
                 {.tenant_id = "acme", .photo = photo, .image = image, .id_token = core::Secret(user)}),
             [](const CompliancePhoto& c) { return c.storage_path; });
       },
       "gs://acme-prod.firebasestorage.app/morvel_direct_v1_webapp/u1/uploads/photos/2025-03-07/"
       "j1_mid_install_1741341600_a.jpg",
       {"POST "
        "firebasestorage.googleapis.com/v0/b/acme-prod.firebasestorage.app/"
        "o?uploadType=media&name=morvel_direct_"
        "v1_webapp%2Fu1%2Fuploads%2Fphotos%2F2025-03-07%2Fj1_mid_install_1741341600_a.jpg bearer",
        "POST " + root + "/pending_uploads?documentId={id} bearer"}},
      {"requires_upload_manifest",
       [&] { return p.requires_upload_manifest() ? "required" : "optional"; },
       "required",
       {}},
      {"upload_verified_photo",
       [&] {
         // The evidence service is asked for signed addresses first. The image and the manifest
         // then go to storage without a bearer token, because the signature in the query grants
         // the access, and the record is written last.
         return outcome<VerifiedUploadOutcome>(
             p.upload_verified_photo(
                 {.tenant_id = "acme", .upload = verified, .id_token = core::Secret(user)}),
             [](const VerifiedUploadOutcome& o) { return o.storage_path; });
       },
       "gs://acme-prod.firebasestorage.app/uploads/j1/mid_install/m1.jpg",
       {"POST " + evidence + "/api/solvaro/upload-urls bearer",
        "PUT storage.googleapis.com/acme-prod.firebasestorage.app/uploads/j1/mid_install/m1.jpg?{signed} "
        "anonymous",
        "PUT storage.googleapis.com/acme-prod.firebasestorage.app/uploads/j1/mid_install/m1.json?{signed} "
        "anonymous",
        "POST " + root + "/pending_uploads?documentId={id} bearer"}},
      {"sync",
       [&] {
         // There is no last pull time, so the job query is sent once, which makes three queries.
         // The one job is the top-level j1.
         return outcome<SyncResult>(
             p.sync({.tenant_id = "acme", .user_id = "u1", .id_token = core::Secret(user)}),
             [](const SyncResult& r) { return std::to_string(r.job_updates.size()) + " " + r.synced_at; });
       },
       "1 2025-03-07T10:00:00.500+00:00",
       {"POST " + root + ":runQuery bearer", "POST " + root + ":runQuery bearer",
        "POST " + root + ":runQuery bearer"}},
  };
  for (const Slot& slot : slots) {
    // Cleared before each call, so the log holds that slot's requests only and the setup leaves no
    // trace in it.
    cloud().clear_requests();
    EXPECT_EQ(slot.call(), slot.outcome) << slot.name;
    std::vector<std::string> requests;
    for (const auto& r : cloud().requests()) requests.push_back(seen(r));
    // Comparing the whole list catches an extra, a missing and a reordered request alike.
    EXPECT_EQ(requests, slot.requests) << slot.name;
  }
}

// Refused credentials through every operation that takes one (most are
// refused; a few answer without asking who sent them): neither the
// provider's lines, nor the messages, nor a request as the test framework
// prints it show any of them.
TEST_F(FirebaseTest, CredentialsStayOutOfLinesMessagesAndPrintedRequests) {
  // Kept apart from the token so that it can be searched for alone: a message that shows only the
  // tail of the token is found as well.
  const std::string signature = "Zm9yZ2VkLXNpZ25hdHVyZQ";
  // The payload names u1, so an operation that needs a user id can read one and goes on to send
  // the token, and the refusal comes from the service.
  const std::string forged = "e30." + core::base64_encode(R"({"user_id":"u1"})", core::kBase64UrlNoPad) + "." +
                             signature;
  // Not the password of u1's account, so signing in is refused and produces a message to inspect.
  const std::string password = "pw-never-printed";
  const std::string refresh = "refresh-never-printed";
  const core::Secret id_token(forged);
  const jobs::Job job{.id = "j2", .tenant_id = "acme", .customer_name = "Bo"};
  const std::uint8_t image[] = {0xFF, 0xD8, 0xFF};
  const CompliancePhoto photo{.job_id = "j1", .original_filename = "a.jpg", .mime_type = "image/jpeg"};
  const VerifiedPhotoUpload verified{.image = {0xFF, 0xD8, 0xFF}, .filename = "a.jpg", .job_id = "j1",
                                     .manifest_json = R"({"id":"m1"})"};

  std::vector<std::string> shown;
  // Takes a pointer to a member of BackendProvider, so one lambda serves operations with different
  // request and result types.
  const auto run = [&](const auto& request, auto operation) {
    // Records what GoogleTest would print for the request, as it does when a comparison involving
    // one fails.
    shown.push_back(::testing::PrintToString(request));
    const auto result = (provider().*operation)(request);
    // Only a failure has a message to record. Operations such as list_photos can succeed despite
    // the refused token and then add just their printed request.
    if (!result) shown.push_back(result.error().message);
  };
  run(AuthenticateRequest{.email = "ann@acme.test", .password = core::Secret(password), .tenant_id = "acme"},
      &BackendProvider::authenticate);
  run(RefreshTokenRequest{.refresh_token = core::Secret(refresh)}, &BackendProvider::refresh_token);
  run(ListJobsRequest{.tenant_id = "acme", .id_token = id_token}, &BackendProvider::list_jobs);
  run(GetJobRequest{.tenant_id = "acme", .job_id = "j1", .id_token = id_token}, &BackendProvider::get_job);
  run(CreateJobRequest{.tenant_id = "acme", .job = job, .id_token = id_token}, &BackendProvider::create_job);
  run(UpdateJobRequest{.tenant_id = "acme", .job = job, .id_token = id_token}, &BackendProvider::update_job);
  run(DeleteJobRequest{.tenant_id = "acme", .job_id = "j1", .id_token = id_token}, &BackendProvider::delete_job);
  run(ListPhotosRequest{.tenant_id = "acme", .job_id = "j1", .id_token = id_token},
      &BackendProvider::list_photos);
  run(UploadPhotoRequest{.tenant_id = "acme", .photo = photo, .image = image, .id_token = id_token},
      &BackendProvider::upload_photo);
  run(UploadVerifiedPhotoRequest{.tenant_id = "acme", .upload = verified, .id_token = id_token},
      &BackendProvider::upload_verified_photo);
  run(SyncRequest{.tenant_id = "acme", .user_id = "u1", .id_token = id_token}, &BackendProvider::sync);
  // Read after the last call, so the two streams hold the lines of the whole run.
  shown.push_back(out_.str());
  shown.push_back(err_.str());

  // Searches every collected text for each of the four values, so a single leak is reported with
  // the text it was found in.
  for (const std::string& text : shown) {
    for (const std::string& secret : {forged, signature, password, refresh}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in: " << text;
    }
  }
}

}  // namespace
}  // namespace solvaro::backend::firebase
