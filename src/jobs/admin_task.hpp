// An action item the office assigns to the installer, pulled from the cloud.
#pragma once

#include <optional>
#include <string>

#include "core/json/record.hpp"

namespace solvaro {

// Carries one action item as plain values, and the json_record below ties each member to its JSON
// key. Priority and status are free text with no word table, so this type accepts any string for
// them.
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

  // Compares timestamps as text, so one instant written with two offsets is unequal, and an absent
  // optional differs from an empty string.
  friend bool operator==(const AdminTask&, const AdminTask&) = default;
};

constexpr auto json_record(const AdminTask*) {
  using core::json::field;
  using T = AdminTask;
  return core::json::record<T>("AdminTask", field("id", &T::id), field("task_type", &T::task_type),
                               field("job_id", &T::job_id), field("photo_id", &T::photo_id),
                               field("title", &T::title), field("description", &T::description),
                               field("priority", &T::priority), field("status", &T::status),
                               field("created_at", &T::created_at), field("due_date", &T::due_date));
}

}  // namespace solvaro
