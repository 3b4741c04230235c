// A subcontractor's profile: who they are, what they install, and whether
// the company has approved them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"
#include "solvaro/jobs/installation_type.hpp"
#include "solvaro/media/approval_status.hpp"

namespace solvaro {

// A plain record in which only company and phone may be absent; the function below lists its
// members for JSON. Two records are equal only when every member is, timestamps included.
struct Subcontractor {
  std::string id;
  std::string tenant_id;
  std::string user_id;
  std::string email;
  std::string first_name;
  std::string last_name;
  std::optional<std::string> company;
  std::optional<std::string> phone;
  std::vector<jobs::InstallationType> trade_types;
  // A record built without a status counts as pending, so approval has to be set explicitly.
  ApprovalStatus approval_status = ApprovalStatus::pending;
  std::string created_at;
  std::string updated_at;
  friend bool operator==(const Subcontractor&, const Subcontractor&) = default;
};

// The unnamed pointer is never read; its type alone selects this overload.
constexpr auto json_record(const Subcontractor*) {
  using core::json::field;
  using T = Subcontractor;
  // A member added to the struct needs a field here as well, or it would count in == but be left
  // out of the JSON form.
  return core::json::record<T>(
      "Subcontractor", field("id", &T::id), field("tenant_id", &T::tenant_id), field("user_id", &T::user_id),
      field("email", &T::email), field("first_name", &T::first_name), field("last_name", &T::last_name),
      field("company", &T::company), field("phone", &T::phone), field("trade_types", &T::trade_types),
      field("approval_status", &T::approval_status), field("created_at", &T::created_at),
      field("updated_at", &T::updated_at));
}

}  // namespace solvaro
