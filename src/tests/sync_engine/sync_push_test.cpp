/*
 * Runs whole pushes and checks each from several sides: the status returned, the rows left in the
 * queue, the media rows, the printed lines and what the scripted provider received. Storing a
 * photo also queues it; a push then purges worn-out rows, queues their photos again and works
 * through the queue for the signed-in company. Trouble with the session, the provider or the rate
 * limit stops the push and leaves rows as they were, while trouble with one row is counted on that
 * row. Faults come from SQL edits, triggers and provider callbacks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <thread>

#include "core/tests/error_of.hpp"
#include "sync_engine_fixture.hpp"
#include "solvaro/sync_engine/drain.hpp"
#include "solvaro/sync_engine/media_upload_step.hpp"

namespace solvaro::testing {
namespace {

using core::testing::error_of;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The fixture's fixed time as last_sync_at prints it. A push that was skipped leaves that field
// unset.
constexpr std::string_view kNow = "2025-06-01T12:10:00+00:00";
// One text for several causes: a renewal that fails before the drain, an empty token, and a
// renewal that fails between two uploads.
constexpr std::string_view kExpired =
    "Your session expired before sync could run. Sign in again and sync will retry.";

// Always names job J1, so it fits only uploads of that job. The message reaches the user behind
// the words "Upload refused: ".
backend::BackendResult<backend::VerifiedUploadOutcome> refusal(std::string message) {
  return std::unexpected(backend::BackendError(backend::UploadRefused{"J1", 403, std::move(message)}));
}

TEST_F(SyncEngineTest, AnEmptyQueueAnswersAtOnceWithoutTheSessionOrTheProvider) {
  // A token with no time left and a refresh token at hand: any look at the session would ask the
  // provider to renew, and refreshes would no longer be 0.
  sign_in_as("t1", /*lifetime=*/0, "refresh-1");  // would be renewed if looked at
  auto status = push();
  ASSERT_TRUE(status) << status.error().message;
  // An empty queue still counts as a completed sync and gets its time.
  EXPECT_EQ(*status, SyncStatus{.last_sync_at = std::string(kNow)});
  EXPECT_EQ(provider_->refreshes, 0);
  EXPECT_THAT(provider_->sent, IsEmpty());
}

TEST_F(SyncEngineTest, NobodySignedInFailsBeforeTheLock) {
  sign_out();
  EXPECT_EQ(error_of(push()), "Not authenticated");
  // No ticket was issued, so the refusal came before the push took a place in line. It is also an
  // error, not a status with last_error set.
  EXPECT_EQ(engine_->pushes->push_tickets_issued, 0u);
}

TEST_F(SyncEngineTest, APushThatCannotSendSkipsAndLeavesTheQueueAlone) {
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::string_view text;
  };
  // The first case has 10 seconds left and no scripted renewal, so renewing fails. The second has
  // an hour left but nothing to send as a token. The last has a working provider filed under
  // another company's name, which counts as having none.
  const std::vector<Case> cases{
      {"renewal fails", [&] { sign_in_as("t1", 10, "refresh-1"); }, kExpired},
      {"empty token", [&] { sign_in_as("t1", 3600, std::nullopt, ""); }, kExpired},
      {"no provider", [&] { ASSERT_TRUE(clear_backend(*state_)); }, sync::kNoProviderText},
      {"another company's provider", [&] { ASSERT_TRUE(set_backend(*state_, "t2", provider_)); },
       sync::kNoProviderText},
  };
  photo();
  photo();
  const auto before = queue();
  for (const auto& c : cases) {
    // Restores both the session and the provider slot, so that a case does not inherit what the
    // one before it broke.
    sign_in_as("t1");
    c.arrange();
    auto status = push();
    ASSERT_TRUE(status) << c.name;
    // A push that cannot send is still a successful result: the reason is in last_error, both
    // photos are reported as pending, and last_sync_at stays empty.
    EXPECT_EQ(*status, (SyncStatus{.pending_uploads = 2, .last_error = std::string(c.text)})) << c.name;
    EXPECT_EQ(queue(), before) << c.name;
    EXPECT_THAT(out_.str(), HasSubstr("🔄 Sync skipped, queue untouched: " + std::string(c.text))) << c.name;
  }
  EXPECT_THAT(provider_->sent, IsEmpty());
}

TEST_F(SyncEngineTest, HealthyPushUploadsEachPhotoWithItsRecordAndRecordsIt) {
  // Only this photo has a place and a capture time; the second leaves them out to show the
  // fallbacks. The phase is written in mixed case with a hyphen and must still arrive as
  // mid_install.
  const MediaFile first = photo("J1", "Mid-Install", R"(,"lat":51.5,"long":-0.1,"captured_at":"2025-05-01T09:00:00+00:00")");
  const MediaFile second = photo("J2", "post");
  // Only the first photo gets an analysis, so the second has to fall back to the default summary.
  sql("INSERT INTO media_analysis (id, media_file_id, profile, analysis_data, created_at, updated_at) VALUES "
      "('a1', '" + first.id + R"(', 'auto_classify', '{"caption":"new boiler","suggested_tags":["boiler"]}', )"
      "'2025-05-02T00:00:00+00:00', '2025-05-02T00:00:00+00:00')");

  auto status = push();
  ASSERT_TRUE(status) << status.error().message;
  EXPECT_EQ(*status, (SyncStatus{.last_sync_at = std::string(kNow), .uploaded = 2}));
  EXPECT_THAT(queue(), IsEmpty());
  ASSERT_EQ(provider_->sent.size(), 2u);
  // Photos are sent in the order they were queued, so index 0 is the first one stored.
  const auto& sent = provider_->sent[0];
  EXPECT_EQ(sent.phase, PhotoPhase::mid_install);
  EXPECT_EQ(sent.job_id, "J1");
  EXPECT_EQ(sent.filename, first.cloud_filename.value_or(first.original_filename));
  // uploaded_at carries the capture time when there is one. The second photo has none and sends
  // its created_at instead.
  EXPECT_EQ(sent.uploaded_at, "2025-05-01T09:00:00+00:00");
  EXPECT_EQ(sent.uploaded_by, "u1");
  EXPECT_EQ(sent.location, (backend::PhotoLocation{.latitude = 51.5, .longitude = -0.1}));
  EXPECT_EQ(sent.image, std::vector<std::uint8_t>(png_.begin(), png_.end()));
  EXPECT_EQ(sent.pre_validation.analyzed_at, "2025-05-02T00:00:00+00:00");
  ASSERT_TRUE(sent.manifest_json);
  EXPECT_THAT(*sent.manifest_json, HasSubstr(R"("id")"));
  // No analysis: the default summary of now.
  EXPECT_EQ(provider_->sent[1].pre_validation, backend::default_pre_validation({kNowSeconds, 0}));
  EXPECT_EQ(provider_->sent[1].uploaded_at, second.created_at);
  EXPECT_EQ(provider_->tokens, (std::vector<std::string>{"tok-1", "tok-1"}));
  // The scripted answer builds its download address from the name it was sent, so the comparison
  // yields 1 only if that address was stored and the name sent was the row's cloud_filename.
  EXPECT_THAT(rows("SELECT original_filename, cloud_url = 'https://cdn.test/' || cloud_filename, uploaded_at IS NOT NULL "
                   "FROM media_files ORDER BY 1"),
              ElementsAre("IMG_1.png|1|1", "IMG_2.png|1|1"));
  EXPECT_THAT(out_.str(), HasSubstr("🔄 Sync complete: 2 uploaded, 0 failed, 0 remaining\n"));
}

// One row per case, among other rows that must come through as usual.
TEST_F(SyncEngineTest, EachKindOfRowEndsAsItShould) {
  // An empty queue_after means the row was dropped or uploaded; a listed row failed once and
  // stays. An empty line matches any output, so those cases are judged by the queue and last_error
  // alone.
  struct Case {
    std::string name;
    std::function<void()> arrange;
    std::vector<std::string> queue_after;  // table|record|attempts|last_error
    std::string line;                      // on standard output, or standard error when it starts with ⚠️/🗑️
    int uploaded = 0;
  };
  const std::vector<Case> cases{
      {"legacy jobs row",
       [&] { sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
                 "VALUES ('t1', 'jobs', 'J9', 'CREATE', '{}', datetime('now'))"); },
       {},
       "🗑️ Dropping legacy jobs sync item J9 — job push was never implemented"},
      {"legacy approvals row",
       [&] { sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
                 "VALUES ('t1', 'photo_approvals', 'P1', 'CREATE', '{}', datetime('now'))"); },
       {},
       "🗑️ Dropping legacy photo_approvals sync item P1 — job push was never implemented"},
      {"unknown table",
       [&] { sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
                 "VALUES ('t1', 'widgets', 'W1', 'CREATE', '{}', datetime('now'))"); },
       {"widgets|W1|1|Unknown table for sync: widgets"},
       ""},
      {"damaged data",
       [&] { sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
                 "VALUES ('t1', 'media_files', 'M1', 'CREATE', 'not json', datetime('now'))"); },
       {"media_files|M1|1|Failed to parse media file data: expected ident at line 1 column 2"},
       ""},
      {"duplicate row",
       [&] {
         // The copy sits behind the original in the queue. The first row uploads the photo, and
         // the second finds it uploaded and is dropped, hence one upload and no failure.
         const MediaFile p = photo();
         sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at) "
             "SELECT tenant_id, table_name, record_id, operation, data, created_at FROM sync_queue");
       },
       {},
       "⏭️ IMG_1.png is already uploaded; dropping duplicate sync item",
       1},
      {"photo deleted from the device",
       [&] {
         const MediaFile p = photo();
         // With foreign keys off, the delete touches only the media row and leaves the queue row
         // behind, which is the state under test.
         sql("PRAGMA foreign_keys = OFF; DELETE FROM media_files WHERE id = '" + p.id + "'; PRAGMA foreign_keys = ON;");
       },
       {},
       "⏭️ Media 00000000-0000-4000-8000-000000000002 was deleted from the device; dropping its sync item"},
      {"photo taken off its job",
       [&] { const MediaFile p = photo(); sql("UPDATE media_files SET job_id = NULL WHERE id = '" + p.id + "'"); },
       {},
       "⏭️ Skipping unassigned media (no job): IMG_1.png"},
      {"no install phase",
       [&] { photo("J1", "during"); },
       {"media_files|00000000-0000-4000-8000-000000000002|1|IMG_1.png: no install phase is set — choose Pre-, "
        "Mid- or Post-install on the photo so it can upload"},
       ""},
      {"photo file gone",
       [&] { const MediaFile p = photo(); fs::remove(media() / p.file_path); },
       {"media_files|00000000-0000-4000-8000-000000000002|1|IMG_1.png: the photo file is missing from this device "
        "and cannot be uploaded"},
       "🗑️ Media file missing: "},
      {"a titled photo fails by its title",
       [&] {
         // With a title set, the error starts with "Boiler" where the other cases have the file
         // name. A plain back-end failure counts one attempt and keeps the row.
         photo("J1", "pre", R"(,"title":"Boiler")");
         provider_->on_upload = [](const auto&) { return backend::backend_failure("HTTP 500"); };
       },
       {"media_files|00000000-0000-4000-8000-000000000002|1|Boiler: HTTP 500"},
       ""},
      {"a stored path leaving the media folder",
       [&] { const MediaFile p = photo(); sql("UPDATE media_files SET file_path = '../solvaro.db' WHERE id = '" + p.id + "'"); },
       {"media_files|00000000-0000-4000-8000-000000000002|1|IMG_1.png: could not read the photo (Invalid media path)"},
       "⚠️ Media file read error: "},
  };
  for (const auto& c : cases) {
    // Foreign keys are off here as well, so the photos can be removed whatever still refers to
    // them.
    sql("DELETE FROM sync_queue; PRAGMA foreign_keys = OFF; DELETE FROM media_files; PRAGMA foreign_keys = ON;");
    // Restarting both counters gives every case the same names: the photo is again IMG_1.png with
    // the id ending in 0002 that the expected texts spell out.
    ids_ = 0;
    photos_ = 0;
    // Clears the output so that a line printed for an earlier case cannot satisfy this one.
    out_.str("");
    err_.str("");
    provider_->on_upload = nullptr;
    c.arrange();
    auto status = push();
    ASSERT_TRUE(status) << c.name << ": " << status.error().message;
    EXPECT_EQ(queue(), c.queue_after) << c.name;
    EXPECT_EQ(status->uploaded, c.uploaded) << c.name;
    // Holds because every row still queued in these cases has failed once; dropped rows count as
    // neither failed nor pending.
    EXPECT_EQ(status->failed, static_cast<int>(c.queue_after.size())) << c.name;
    EXPECT_EQ(status->pending_uploads, static_cast<int>(c.queue_after.size())) << c.name;
    if (!c.queue_after.empty()) {
      // Takes the text after the last '|', which works as long as no expected error contains that
      // character.
      const std::string last = c.queue_after.back().substr(c.queue_after.back().rfind('|') + 1);
      EXPECT_EQ(status->last_error, last) << c.name;
    }
    // The bin sign alone does not tell the stream: dropping a legacy row is reported on standard
    // output, a missing file on standard error. So the longer text is compared.
    const bool on_err = c.line.starts_with("⚠️") || c.line.starts_with("🗑️ Media file missing");
    EXPECT_THAT(on_err ? err_.str() : out_.str(), HasSubstr(c.line)) << c.name;
  }
}

TEST_F(SyncEngineTest, RowsThatFailedFiveTimesArePurgedAndTheirPhotosQueuedAfresh) {
  photo();
  // Five attempts is the lowest count that gets purged; the 7 on the row below lies beyond it.
  sql("UPDATE sync_queue SET attempts = 5, last_error = 'old'");
  sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at, attempts) "
      "VALUES ('t1', 'widgets', 'W', 'CREATE', '{}', datetime('now'), 7)");
  auto status = push();
  ASSERT_TRUE(status);
  // Purge, fresh queueing and upload happen within one push. The widgets row has no photo behind
  // it, so nothing brings it back.
  EXPECT_EQ(status->uploaded, 1);
  EXPECT_THAT(queue(), IsEmpty());
  EXPECT_THAT(out_.str(), HasSubstr("🧹 Purged 2 stale sync items (5+ failed attempts)\n"));
  EXPECT_THAT(out_.str(), HasSubstr("🔁 Re-enqueued 1 unsynced media file(s)\n"));
}

TEST_F(SyncEngineTest, ARateLimitStopsTheDrainAndLeavesTheRestAsTheyWere) {
  for (int i = 0; i < 5; ++i) photo();
  // Gives the last row a count of its own, to show that the stop neither raises nor resets
  // attempts.
  sql("UPDATE sync_queue SET attempts = 2 WHERE id = (SELECT MAX(id) FROM sync_queue)");
  int calls = 0;
  provider_->on_upload = [&](const backend::VerifiedPhotoUpload& upload)
      -> backend::BackendResult<backend::VerifiedUploadOutcome> {
    // Uploads one and two succeed and the third is turned away, so 5 - 2 = 3 rows remain,
    // including the one just tried.
    if (++calls == 3) return std::unexpected(backend::BackendError(backend::RateLimited{30}));
    return backend::VerifiedUploadOutcome{.storage_path = upload.filename};
  };
  auto status = push();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->uploaded, 2);
  // A rate limit is no fault of the photo, so the row that met it is not counted as failed.
  EXPECT_EQ(status->failed, 0);
  EXPECT_EQ(status->pending_uploads, 3);
  EXPECT_EQ(status->last_error,
            "The upload service is busy. 3 item(s) are still on this device and will upload on the next sync.");
  EXPECT_THAT(rows("SELECT attempts FROM sync_queue ORDER BY id"), ElementsAre("0", "0", "2"));
  EXPECT_THAT(out_.str(), HasSubstr("⏳ rate limited by the upload service (retry after 30s) — stopping the drain, "
                                    "queue left as it is\n"));
  EXPECT_THAT(out_.str(), HasSubstr("🔄 Sync complete: 2 uploaded, 0 failed, 3 remaining (rate limited)\n"));
}

TEST_F(SyncEngineTest, ARefusalRetiresEveryPendingPhotoOfTheJob) {
  photo("J1");
  photo("J1");
  photo("J2");
  // Queued behind J2's photo, to show that the refusal reaches all of the job's pending rows and
  // not just the next ones.
  photo("J1");
  provider_->on_upload = [](const backend::VerifiedPhotoUpload& upload)
      -> backend::BackendResult<backend::VerifiedUploadOutcome> {
    if (upload.job_id == "J1") return refusal("job closed");
    return backend::VerifiedUploadOutcome{.storage_path = upload.filename};
  };
  auto status = push();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->uploaded, 1);
  // One refusal counts as one failure, although it takes three photos out of the queue.
  EXPECT_EQ(status->failed, 1);
  EXPECT_EQ(status->last_error, "Upload refused: job closed");
  EXPECT_EQ(status->sync_errors, std::vector<std::string>{"Upload refused: job closed"});
  EXPECT_THAT(queue(), IsEmpty());
  EXPECT_EQ(provider_->sent.size(), 2u);  // one J1 photo, then J2's
  // The reason is kept on each photo of the job, including the two that were never sent.
  EXPECT_THAT(rows("SELECT job_id, IFNULL(upload_refused, '-') FROM media_files ORDER BY job_id"),
              ElementsAre("J1|Upload refused: job closed", "J1|Upload refused: job closed",
                          "J1|Upload refused: job closed", "J2|-"));
  EXPECT_THAT(out_.str(), HasSubstr("⛔ 3 photo(s) on job J1 will not upload: Upload refused: job closed\n"));
}

TEST_F(SyncEngineTest, EveryStatementKeepsToItsCompany) {
  photo();
  // Another company's queue row, and a row of ours whose data names its photo.
  sign_in_as("t2");
  const MediaFile theirs = photo();
  sign_in_as("t1");
  // This row belongs to t1 but names t2's photo. The push looks the photo up within its own
  // company, finds none and drops the row as if the photo had been deleted.
  sql("INSERT INTO sync_queue (tenant_id, table_name, record_id, operation, data, created_at, attempts) "
      "SELECT 't1', 'media_files', record_id, 'CREATE', data, created_at, 0 FROM sync_queue WHERE tenant_id = 't2'");
  // Six attempts would be enough for a purge, so the row survives only if the purge keeps to t1.
  sql("UPDATE sync_queue SET attempts = 6 WHERE tenant_id = 't2'");
  // Whole rows are compared before and after, so a change to any column would show.
  const auto their_rows = rows("SELECT * FROM sync_queue WHERE tenant_id = 't2'");
  const auto their_media = rows("SELECT * FROM media_files WHERE tenant_id = 't2'");

  auto status = push();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->uploaded, 1);
  EXPECT_EQ(provider_->sent.size(), 1u);
  EXPECT_EQ(provider_->tenants, std::vector<std::string>{"t1"});
  EXPECT_EQ(rows("SELECT * FROM sync_queue WHERE tenant_id = 't2'"), their_rows);
  EXPECT_EQ(rows("SELECT * FROM media_files WHERE tenant_id = 't2'"), their_media);
  EXPECT_THAT(rows("SELECT COUNT(*) FROM sync_queue WHERE tenant_id = 't1'"), ElementsAre("0"));
  EXPECT_THAT(out_.str(), HasSubstr("⏭️ Media " + theirs.id + " was deleted from the device"));
}

TEST_F(SyncEngineTest, ALongDrainRenewsTheTokenBeforeAnUploadNearExpiry) {
  photo();
  photo();
  photo();
  sign_in_as("t1", 3600, "refresh-1");
  int renewals = 0;
  // The first renewal gives tok-2 and the second fails. The new token has only 30 seconds, yet the
  // upload it was fetched for is still sent.
  provider_->renew = [&]() -> backend::BackendResult<BackendProvider::AuthResult> {
    if (++renewals > 1) return backend::backend_failure("refresh token revoked");
    return BackendProvider::AuthResult{.access_token = core::Secret("tok-2"), .expires_at = kNowSeconds + 30};
  };
  // After the first upload the token is close to its end.
  provider_->on_upload = [&](const backend::VerifiedPhotoUpload& upload)
      -> backend::BackendResult<backend::VerifiedUploadOutcome> {
    // Runs inside the upload and takes write access to the session, so a push must not hold the
    // session while it calls the provider. Sixty seconds left is already near enough to the end to
    // force a renewal before the next upload.
    auto slot = state_->session->write();
    (**slot)->token_expires_at = kNowSeconds + 60;
    return backend::VerifiedUploadOutcome{.storage_path = upload.filename};
  };
  auto status = push();
  ASSERT_TRUE(status);
  // The first upload goes out with tok-1. Its callback shortens the session, so the second renews
  // and uses tok-2, and the third never gets a token.
  EXPECT_EQ(provider_->tokens, (std::vector<std::string>{"tok-1", "tok-2"}));
  // The third upload's renewal failed: the drain stopped, the row as it was.
  EXPECT_EQ(status->uploaded, 2);
  EXPECT_EQ(status->failed, 0);
  EXPECT_EQ(status->pending_uploads, 1);
  EXPECT_EQ(status->last_error, kExpired);
  EXPECT_THAT(rows("SELECT attempts, last_error IS NULL FROM sync_queue"), ElementsAre("0|1"));
}

TEST_F(SyncEngineTest, DatabaseFaultsKeepEveryPhotoToBeSentAgain) {
  const MediaFile p = photo();
  // The upload cannot be recorded: the row counts a failure and goes again.
  rows("CREATE TRIGGER no_mark BEFORE UPDATE OF uploaded_at ON media_files BEGIN SELECT RAISE(ABORT, 'injected'); END");
  // The provider accepted the photo, but the mark on the media row failed. The row must stay
  // queued, because nothing on the device shows that the upload happened.
  auto first = push();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->last_error,
            "IMG_1.png: uploaded, but not recorded on this device (Failed to update cloud URLs: injected)");
  EXPECT_THAT(queue(), ElementsAre("media_files|" + p.id + "|1|" + *first->last_error));
  rows("DROP TRIGGER no_mark");

  // The row cannot be deleted: the push fails with the database's text ...
  rows("CREATE TRIGGER no_delete BEFORE DELETE ON sync_queue BEGIN SELECT RAISE(ABORT, 'injected'); END");
  // This push sends the photo a second time and records it, then fails on deleting the queue row.
  // That ends the whole push with an error instead of counting against the row.
  EXPECT_EQ(error_of(push()), "injected");
  EXPECT_EQ(provider_->sent.size(), 2u);
  rows("DROP TRIGGER no_delete");
  // ... and the next push drops it as already uploaded.
  auto third = push();
  ASSERT_TRUE(third);
  // The mark left by the second push is enough: nothing is sent, and the dropped row counts as
  // neither uploaded nor failed.
  EXPECT_EQ(*third, SyncStatus{.last_sync_at = std::string(kNow)});
  EXPECT_EQ(provider_->sent.size(), 2u);
  EXPECT_THAT(out_.str(), HasSubstr("⏭️ IMG_1.png is already uploaded; dropping duplicate sync item"));
  EXPECT_THAT(queue(), IsEmpty());
}

TEST_F(SyncEngineTest, AFailedPurgeFailsThePushAndKeepsTheCacheAsItWas) {
  photo();
  // Makes the row due for purging; the trigger fires per deleted row and would do nothing if none
  // matched.
  sql("UPDATE sync_queue SET attempts = 5");
  rows("CREATE TRIGGER no_purge BEFORE DELETE ON sync_queue BEGIN SELECT RAISE(ABORT, 'injected'); END");
  EXPECT_EQ(error_of(push()), "injected");
  // A failed push covers no ticket and stores no report, so a caller that waited behind it cannot
  // be handed its result.
  EXPECT_EQ(engine_->pushes->push_covered_through, 0u);
  EXPECT_FALSE(**engine_->pushes->last_push_result.lock());
  EXPECT_THAT(rows("SELECT attempts FROM sync_queue"), ElementsAre("5"));
}

TEST(InstallPhase, NineWordsInAnyCase) {
  using sync::parse_install_phase;
  // Three phases with three spellings each: the short word, and the word joined to "install" by a
  // hyphen or an underscore, in any case.
  for (const auto& [text, phase] : std::vector<std::pair<std::string, PhotoPhase>>{
           {"pre", PhotoPhase::pre_install}, {"Pre_Install", PhotoPhase::pre_install},
           {"PRE-INSTALL", PhotoPhase::pre_install}, {"mid", PhotoPhase::mid_install},
           {"Mid-Install", PhotoPhase::mid_install}, {"mid_install", PhotoPhase::mid_install},
           {"post", PhotoPhase::post_install}, {"post-install", PhotoPhase::post_install},
           {"POST_INSTALL", PhotoPhase::post_install}}) {
    EXPECT_EQ(parse_install_phase(text), phase) << text;
  }
  // Near misses give no phase: a space or nothing in place of the joint, a leading space, a
  // trailing underscore, and "during", which the push reports as no install phase.
  for (const std::string text : {"", "pre install", " pre", "preinstall", "during", "post_"}) {
    EXPECT_EQ(parse_install_phase(text), std::nullopt) << text;
  }
  // A photo with no phase at all is handled like an unknown word, so callers need no check of
  // their own.
  EXPECT_EQ(parse_install_phase(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace solvaro::testing
