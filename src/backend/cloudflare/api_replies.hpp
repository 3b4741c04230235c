// Replies of the company's own service: the sign-in, refresh and sign-out
// answer, the photo intake's answer and the job listing with its rows. Read
// from response bodies only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "core/json/secret.hpp"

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

// One job row; the texts are checked against the job words only when the row
// is read as a Job.
struct CloudJobRow {
  std::string id;
  std::string address;
  std::string postcode;
  std::string customer_name;
  std::string installation_type;
  std::string status;
  std::optional<std::string> scheduled_date;
  std::optional<std::string> assigned_subcontractor_id;
  std::optional<std::string> created_at;
  std::optional<std::string> updated_at;
};

constexpr auto json_record(const CloudJobRow*) {
  using core::json::field;
  using R = CloudJobRow;
  return core::json::record<R>(
      "CloudJobRow", field("id", &R::id), field("address", &R::address).defaulted(),
      field("postcode", &R::postcode).defaulted(), field("customer_name", &R::customer_name).defaulted(),
      field("installation_type", &R::installation_type).defaulted(), field("status", &R::status).defaulted(),
      field("scheduled_date", &R::scheduled_date).defaulted(),
      field("assigned_subcontractor_id", &R::assigned_subcontractor_id).defaulted(),
      field("created_at", &R::created_at).defaulted(), field("updated_at", &R::updated_at).defaulted());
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
