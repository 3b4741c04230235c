// Replies of the company's own service: the sign-in, refresh and sign-out
// answer, the photo intake's answer and the job listing with its rows. Read
// from response bodies only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/secret.hpp"
#include "solvaro/jobs/job.hpp"

namespace solvaro::backend::cloudflare {

// Every member but `ok` is optional; the array form needs all seven.
struct AuthApiResponse {
  bool ok = false;
  std::optional<core::Secret> access_token;
  std::optional<core::Secret> refresh_token;
  std::optional<std::string> user_id;
  std::optional<std::string> email;
  std::optional<std::string> role;
  std::optional<std::string> error;
};

constexpr auto json_record(const AuthApiResponse*) {
  using core::json::field;
  using R = AuthApiResponse;
  return core::json::record<R>("AuthApiResponse", field("ok", &R::ok),
                               field("access_token", &R::access_token),
                               field("refresh_token", &R::refresh_token), field("user_id", &R::user_id),
                               field("email", &R::email), field("role", &R::role), field("error", &R::error));
}

// The photo intake's answer; the array form needs the first five.
struct PhotoIntakeResponse {
  bool ok = false;
  std::optional<std::string> photo_id;
  std::optional<std::string> storage_path;
  std::optional<std::string> filename;         // read and not used
  std::optional<std::string> storage_backend;  // read and not used
  std::optional<std::string> error;
};

constexpr auto json_record(const PhotoIntakeResponse*) {
  using core::json::field;
  using R = PhotoIntakeResponse;
  return core::json::record<R>("PhotoIntakeResponse", field("ok", &R::ok), field("photo_id", &R::photo_id),
                               field("storage_path", &R::storage_path), field("filename", &R::filename),
                               field("storage_backend", &R::storage_backend),
                               field("error", &R::error).defaulted());
}

// One job row, read straight into the Job it becomes: its texts land in the
// Job's own members, so a listing is read once with no value in between. The
// two words and the two times wait beside it: the words are checked only when
// the row becomes a Job (a row with another word is skipped, not the reply),
// and a time left out becomes the listing's time.
struct CloudJobRow : jobs::Job {
  std::string installation_type_word;
  std::string status_word;
  std::optional<std::string> created_at_text;
  std::optional<std::string> updated_at_text;
};

// A field of the row that is a member of the Job it extends.
template <class M>
constexpr auto job_field(std::string_view name, M jobs::Job::*member) {
  return core::json::field<CloudJobRow, M>(name, member);
}

constexpr auto json_record(const CloudJobRow*) {
  using core::json::field;
  using R = CloudJobRow;
  return core::json::record<R>(
      "CloudJobRow", job_field("id", &R::id), job_field("address", &R::address).defaulted(),
      job_field("postcode", &R::postcode).defaulted(), job_field("customer_name", &R::customer_name).defaulted(),
      field("installation_type", &R::installation_type_word).defaulted(),
      field("status", &R::status_word).defaulted(), job_field("scheduled_date", &R::scheduled_date).defaulted(),
      job_field("assigned_subcontractor_id", &R::assigned_subcontractor_id).defaulted(),
      field("created_at", &R::created_at_text).defaulted(), field("updated_at", &R::updated_at_text).defaulted());
}

struct JobsApiResponse {
  bool ok = false;
  std::vector<CloudJobRow> jobs;
  std::optional<std::string> error;
};

constexpr auto json_record(const JobsApiResponse*) {
  using core::json::field;
  using R = JobsApiResponse;
  return core::json::record<R>("JobsApiResponse", field("ok", &R::ok), field("jobs", &R::jobs).defaulted(),
                               field("error", &R::error).defaulted());
}

}  // namespace solvaro::backend::cloudflare
