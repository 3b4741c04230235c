/*
 * Pins the errors and small records around photo upload. A BackendError is built from a rate
 * limit, a refusal or a plain core error; its kind and payload stay with it while context() puts
 * text in front of the message, and it converts to a core error for commands. The remaining tests
 * cover the wait read from a Retry-After header, the statuses that refuse a job for good, and the
 * JSON form of the upload records.
 */
#include "solvaro/backend/backend_error.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/json/record.hpp"
#include "solvaro/backend/photo_upload.hpp"
#include "solvaro/backend/retry_after.hpp"

namespace solvaro::backend {
namespace {

TEST(BackendError, UploadKindsCarryTheirMessagesAndSurviveAddedContext) {
  BackendError limited(RateLimited{60});
  EXPECT_EQ(limited.message, "rate limited by the upload service (retry after 60s)");
  BackendError refused(UploadRefused{"job-7", 403, "Job is closed"});
  EXPECT_EQ(refused.message, "the office's system refused this job's photos: Job is closed");

  BackendError wrapped = refused.context("photo a.jpg");
  EXPECT_EQ(wrapped.message, "photo a.jpg: the office's system refused this job's photos: Job is closed");
  ASSERT_NE(wrapped.upload_refused(), nullptr);
  // Only the outer message gains the "photo a.jpg: " prefix; the payload keeps the service's own
  // words, so callers can still read the job id and status from it.
  EXPECT_EQ(*wrapped.upload_refused(), (UploadRefused{"job-7", 403, "Job is closed"}));
  EXPECT_EQ(wrapped.rate_limited(), nullptr);
  ASSERT_NE(limited.context("x").rate_limited(), nullptr);
  EXPECT_EQ(limited.context("x").kind, core::ErrorKind::rate_limited);
  EXPECT_EQ(wrapped.kind, core::ErrorKind::refused);

  // An error built from a plain core error has no upload payload, so both accessors return null
  // and callers must test the pointer first.
  BackendError plain(core::Error{"boom"});
  EXPECT_EQ(plain.rate_limited(), nullptr);
  EXPECT_EQ(plain.upload_refused(), nullptr);
  EXPECT_EQ(plain.kind, core::ErrorKind::failed);

  // Reported by a command, the error keeps its text and kind.
  core::Result<int> reported = std::unexpected(wrapped);
  ASSERT_FALSE(reported);
  // The conversion to a core error keeps message and kind only, so the payload has to be read
  // before this point.
  EXPECT_EQ(reported.error(), (core::Error{wrapped.message, core::ErrorKind::refused}));
  EXPECT_EQ(BackendError(core::Error{"no route", core::ErrorKind::transport}).context("a").kind,
            core::ErrorKind::transport);
  EXPECT_EQ(diagnostic(UploadRefused{"j", 404, "gone"}), R"(UploadRefused { job_id: "j", status: 404, message: "gone" })");
  EXPECT_EQ(diagnostic(RateLimited{5}), "RateLimited { retry_after_secs: 5 }");
}

TEST(RetryAfter, OnlyWholeSecondsInVisibleAsciiCountCappedAtSixty) {
  struct Case {
    std::optional<std::string_view> header;
    std::uint64_t secs;
  };
  // Unreadable values give 30 and readable ones are capped at 60. Spaces, tabs and a leading plus
  // are accepted, so " +7 " is 7. The largest 64-bit number still parses and is capped to 60,
  // while one more overflows and falls back to 30, as do the date form and the non-ASCII bytes.
  const Case cases[] = {
      {std::nullopt, 30},
      {"5", 5},
      {"120", 60},
      {" +7 ", 7},
      {"\t0\t", 0},
      {"60", 60},
      {"-1", 30},
      {"", 30},
      {"+", 30},
      {"1.5", 30},
      {"Wed, 21 Oct 2015 07:28:00 GMT", 30},
      {"18446744073709551615", 60},
      {"18446744073709551616", 30},
      {std::string_view("5\x01", 2), 30},
      {"5\xc2\xa0", 30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(retry_after_secs(c.header), c.secs) << (c.header ? *c.header : "(none)");
  }
}

TEST(RetryAfter, OnlyFinalClientErrorsRefuseTheJob) {
  for (std::uint16_t status : {400, 403, 404, 409, 413, 422, 499}) EXPECT_TRUE(refuses_upload(status)) << status;
  // 401, 408 and 429 lie in the 4xx range but do not refuse the job; 399 and 500 mark the edges of
  // that range.
  for (std::uint16_t status : {200, 302, 399, 401, 408, 429, 500, 503, 599}) {
    EXPECT_FALSE(refuses_upload(status)) << status;
  }
}

TEST(PhotoUploadRecords, DefaultPreValidationIsValidWithNothingSeen) {
  auto pre = default_pre_validation(core::Timestamp{1741341600, 500'000'000});
  EXPECT_EQ(core::json::to_text(pre),
            R"({"scene_description":"","detected_objects":[],"issues":[],)"
            R"("analyzed_at":"2025-03-07T10:00:00.500+00:00","model_used":"none","confidence":0.0,"is_valid":true})");
  // A zero fraction is left out of the text altogether, whereas half a second is written as .500.
  EXPECT_EQ(default_pre_validation(core::Timestamp{1741341600, 0}).analyzed_at, "2025-03-07T10:00:00+00:00");
}

TEST(PhotoUploadRecords, IssueCodesReadInTheirOwnWords) {
  auto issue = core::json::from_text<PhotoIssue>(R"({"code":"MissingEquipment","message":"m","severity":"rejection"})");
  ASSERT_TRUE(issue) << issue.error().message;
  EXPECT_EQ(issue->code, PhotoIssueCode::MissingEquipment);
  EXPECT_EQ(issue->severity, PhotoIssueSeverity::rejection);
  // Only the code is wrong here: codes are spelled like MissingEquipment, while severities are
  // lower-case words.
  auto bad = core::json::from_text<PhotoIssue>(R"({"code":"blurry","message":"m","severity":"warning"})");
  EXPECT_FALSE(bad);
  auto outcome = core::json::from_text<VerifiedUploadOutcome>(R"({"storage_path":"a/b.jpg"})");
  ASSERT_TRUE(outcome) << outcome.error().message;
  // Members absent from the JSON read as nullopt, so a storage path alone makes a complete
  // outcome.
  EXPECT_EQ(*outcome, (VerifiedUploadOutcome{"a/b.jpg", std::nullopt, std::nullopt}));
}

}  // namespace
}  // namespace solvaro::backend
