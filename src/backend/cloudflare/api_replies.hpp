// Replies of the company's own service: the sign-in, refresh and sign-out
// answer and the job listing with its rows. Read from response bodies only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro::backend::cloudflare {

// Every member but `ok` is optional; the array form needs all seven.
struct AuthApiResponse {
  bool ok = false;
  std::optional<std::string> access_token;
  std::optional<std::string> refresh_token;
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
