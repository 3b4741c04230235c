// An action item the office assigns to the installer, pulled from the cloud.
#pragma once

#include <optional>
#include <string>

namespace solvaro {

struct AdminTask {
  std::string id;
  std::string task_type;
  std::optional<std::string> job_id;
  std::optional<std::string> photo_id;
  std::string title;
  std::optional<std::string> description;
  std::string priority;
  std::string status;
  std::string created_at;
  std::optional<std::string> due_date;

  friend bool operator==(const AdminTask&, const AdminTask&) = default;
};

}  // namespace solvaro
