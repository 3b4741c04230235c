// Small records shaped like the program's, enough to show every rule of the
// record engine; shared by its tests and its fuzz target.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/record.hpp"

namespace fixtures {

// The initializer of is_acceptable is not a default for reading: none of the fields is marked
// defaulted, so "{}" is refused for lacking it.
struct QualityAssessment {
  bool is_acceptable = false;
  std::vector<std::string> issues;
  std::string reason;
};
// The unnamed pointer carries just the type, to choose the overload. The function has to stand in
// the record's own namespace, where argument-dependent lookup finds it. The order of the fields is
// the order of writing and of the array form, so [true,["a"],"ok"] fills them from first to last.
constexpr auto json_record(const QualityAssessment*) {
  using core::json::field;
  return core::json::record<QualityAssessment>(
      "QualityAssessment", field("is_acceptable", &QualityAssessment::is_acceptable),
      field("issues", &QualityAssessment::issues), field("reason", &QualityAssessment::reason));
}

// An optional field may be left out of an object without being marked defaulted and is written
// back as null. The array form is stricter: four elements are refused, since the fifth has no
// default there.
struct FirebaseConfig {
  std::string api_key;
  std::string project_id;
  std::optional<std::string> auth_domain;
  std::optional<std::string> storage_bucket;
  std::optional<std::string> evidence_api_base;
};
constexpr auto json_record(const FirebaseConfig*) {
  using core::json::field;
  return core::json::record<FirebaseConfig>("FirebaseConfig", field("api_key", &FirebaseConfig::api_key),
                                            field("project_id", &FirebaseConfig::project_id),
                                            field("auth_domain", &FirebaseConfig::auth_domain),
                                            field("storage_bucket", &FirebaseConfig::storage_bucket),
                                            field("evidence_api_base", &FirebaseConfig::evidence_api_base));
}

struct CloudflareConfig {
  std::string api_base_url;
  std::string source_site;
  std::optional<std::string> intake_hmac_secret;
};
constexpr auto json_record(const CloudflareConfig*) {
  using core::json::field;
  // defaulted() on the last field lets an array end before it: two elements are enough, while one
  // is refused because source_site is required.
  return core::json::record<CloudflareConfig>(
      "CloudflareConfig", field("api_base_url", &CloudflareConfig::api_base_url),
      field("source_site", &CloudflareConfig::source_site),
      field("intake_hmac_secret", &CloudflareConfig::intake_hmac_secret).defaulted());
}

enum class InstallMode { basic_ui, quiet, passive };
// Words are matched exactly, so "Quiet" is not taken for "quiet".
constexpr auto json_words(const InstallMode*) {
  return core::json::word_table<InstallMode>(
      {{InstallMode::basic_ui, "basicUi"}, {InstallMode::quiet, "quiet"}, {InstallMode::passive, "passive"}});
}

// With exactly two words a refusal reads "expected `left` or `right`"; longer tables say "expected
// one of".
enum class Hand { left, right };
constexpr auto json_words(const Hand*) {
  return core::json::word_table<Hand>({{Hand::left, "left"}, {Hand::right, "right"}});
}

enum class Role { admin, staff, subcontractor };
constexpr auto json_words(const Role*) {
  // The first word is the one written and those after it are only read: "owner" reads as admin and
  // goes back out as "admin". Refusals list both words, those of one entry in alphabetical order,
  // so "contractor" stands before "subcontractor".
  return core::json::word_table<Role>({{Role::admin, "admin", "owner"},
                                       {Role::staff, "staff"},
                                       {Role::subcontractor, "subcontractor", "contractor"}});
}

struct WindowsConfig {
  std::optional<std::vector<std::string>> installer_args;
  std::optional<InstallMode> install_mode;
};
constexpr auto json_record(const WindowsConfig*) {
  using core::json::field;
  // Either spelling is read; the first name is the one written.
  return core::json::record<WindowsConfig>(
      "WindowsConfig", field("installerArgs", &WindowsConfig::installer_args).alias("installer-args"),
      field("installMode", &WindowsConfig::install_mode).alias("install-mode"));
}

// The head of the updater's configuration: defaults before and after a
// required field, and a required-position optional.
struct ConfigWire {
  bool dangerous_insecure = false;
  std::vector<std::string> endpoints;
  std::string pubkey;
  bool allow_downgrades = false;
  std::optional<WindowsConfig> windows;
  // A defaulted field that is missing takes this initializer, so the record reads "stable" and not
  // an empty text.
  std::string channel = "stable";
  std::uint64_t max_artifact_size = 1073741824;
};
constexpr auto json_record(const ConfigWire*) {
  using core::json::field;
  // The shortest array accepted has five elements: windows is optional but not defaulted, so its
  // place must be filled, if only with null. An empty array is refused with length 2, because the
  // two defaulted fields before pubkey are passed over first.
  return core::json::record<ConfigWire>(
      "ConfigWire",
      field("dangerousInsecureTransportProtocol", &ConfigWire::dangerous_insecure)
          .alias("dangerous-insecure-transport-protocol")
          .defaulted(),
      field("endpoints", &ConfigWire::endpoints).defaulted(), field("pubkey", &ConfigWire::pubkey),
      field("allowDowngrades", &ConfigWire::allow_downgrades).alias("allow-downgrades").defaulted(),
      field("windows", &ConfigWire::windows),
      field("channel", &ConfigWire::channel).alias("release-channel").defaulted(),
      field("maxArtifactSize", &ConfigWire::max_artifact_size).alias("max-artifact-size").defaulted());
}

// One field of each scalar width and kind.
struct Widths {
  std::optional<std::uint8_t> percent;
  std::optional<std::uint32_t> width;
  std::optional<std::int32_t> storey;
  std::optional<std::int64_t> size;
  std::optional<std::uint64_t> count;
  std::optional<double> lat;
  std::optional<Hand> hand;
  // Holds any JSON; a record read from text gets its object keys in sorted order too.
  std::optional<core::json::Value> config;
  // An array of two-element arrays in JSON, whereas the map below is an object.
  std::optional<std::vector<std::pair<std::string, std::string>>> headers;
  std::optional<std::map<std::string, Hand>> hands;
};
constexpr auto json_record(const Widths*) {
  using core::json::field;
  return core::json::record<Widths>(
      "Widths", field("percent", &Widths::percent), field("width", &Widths::width),
      field("storey", &Widths::storey), field("size", &Widths::size), field("count", &Widths::count),
      field("lat", &Widths::lat), field("hand", &Widths::hand), field("config", &Widths::config),
      field("headers", &Widths::headers), field("hands", &Widths::hands));
}

struct Count {
  std::uint64_t total = 0;
};
constexpr auto json_record(const Count*) {
  using core::json::field;
  // as<Usize>() changes the type named in a refusal: -1 is answered with "expected usize" and not
  // u64.
  return core::json::record<Count>("Count", field("total", &Count::total).as<core::json::Usize>());
}

struct Nested {
  std::vector<QualityAssessment> items;
  std::optional<Role> role;
  std::optional<std::string> note;
};
constexpr auto json_record(const Nested*) {
  using core::json::field;
  // The two optionals differ in writing: an empty role is written as null, an empty note is left
  // out with its key.
  return core::json::record<Nested>("Nested", field("items", &Nested::items), field("role", &Nested::role),
                                    field("note", &Nested::note).omit_if_none());
}

}  // namespace fixtures
