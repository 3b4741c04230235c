// The cloud storage explorer's answers: the connection status, the buckets of
// a project and one listed level of the connected bucket. Absent values are
// written as null, members in the order below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro::gcs {

struct GcsStatus {
  bool connected = false;
  std::optional<std::string> bucket_name;
  std::optional<std::string> current_prefix;
  std::optional<std::string> error;  // why a connection attempt failed
};
constexpr auto json_record(const GcsStatus*) {
  using core::json::field;
  return core::json::record<GcsStatus>("GcsStatus", field("connected", &GcsStatus::connected),
                                       field("bucket_name", &GcsStatus::bucket_name),
                                       field("current_prefix", &GcsStatus::current_prefix),
                                       field("error", &GcsStatus::error));
}

struct GcsBucket {
  std::string name;
  std::optional<std::string> location;
  std::optional<std::string> storage_class;
  std::optional<std::string> created;  // RFC 3339, "unknown" when it cannot be written so
};
constexpr auto json_record(const GcsBucket*) {
  using core::json::field;
  return core::json::record<GcsBucket>("GcsBucket", field("name", &GcsBucket::name),
                                       field("location", &GcsBucket::location),
                                       field("storage_class", &GcsBucket::storage_class),
                                       field("created", &GcsBucket::created));
}

struct GcsBucketList {
  bool authenticated = false;
  std::optional<std::string> project_id;
  std::optional<std::string> account;
  std::optional<std::string> error;
  std::vector<GcsBucket> buckets;
};
constexpr auto json_record(const GcsBucketList*) {
  using core::json::field;
  return core::json::record<GcsBucketList>(
      "GcsBucketList", field("authenticated", &GcsBucketList::authenticated),
      field("project_id", &GcsBucketList::project_id), field("account", &GcsBucketList::account),
      field("error", &GcsBucketList::error), field("buckets", &GcsBucketList::buckets));
}

struct GcsObject {
  std::string name;       // after the last "/"
  std::string full_path;  // the whole object name
  std::int64_t size = 0;
  std::optional<std::string> content_type;
  std::optional<std::string> updated;  // as `GcsBucket::created`
  bool is_folder = false;              // placeholders are left out; folders are in `prefixes`
};
constexpr auto json_record(const GcsObject*) {
  using core::json::field;
  return core::json::record<GcsObject>("GcsObject", field("name", &GcsObject::name),
                                       field("full_path", &GcsObject::full_path), field("size", &GcsObject::size),
                                       field("content_type", &GcsObject::content_type),
                                       field("updated", &GcsObject::updated), field("is_folder", &GcsObject::is_folder));
}

struct GcsObjectList {
  std::vector<GcsObject> objects;
  std::vector<std::string> prefixes;
  std::optional<std::string> next_page_token;
};
constexpr auto json_record(const GcsObjectList*) {
  using core::json::field;
  return core::json::record<GcsObjectList>("GcsObjectList", field("objects", &GcsObjectList::objects),
                                           field("prefixes", &GcsObjectList::prefixes),
                                           field("next_page_token", &GcsObjectList::next_page_token));
}

}  // namespace solvaro::gcs
