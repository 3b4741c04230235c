// The filing and capture data the page sends with a file to store. Read only
// from the `input` argument of the upload commands; texts are taken as they
// come (not trimmed, an empty text is not none) and numbers meet no limit
// beyond their kind's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json/record.hpp"

namespace solvaro {

struct MediaUploadInput {
  std::string file_type;
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::vector<std::string>> tags;
  std::optional<std::string> job_id;
  std::optional<std::string> phase;
  std::optional<std::string> location;
  std::optional<double> lat;
  std::optional<double> long_;  // the key is "long"
  std::optional<double> heading;
  std::optional<double> altitude_m;
  std::optional<double> accuracy_m;
  std::optional<double> heading_accuracy;
  std::optional<std::string> installation_type;  // free text, not the job's word
  std::optional<std::string> cloud_filename;
  std::optional<std::string> captured_at;

  friend bool operator==(const MediaUploadInput&, const MediaUploadInput&) = default;
};

constexpr auto json_record(const MediaUploadInput*) {
  using core::json::field;
  using F = MediaUploadInput;
  return core::json::record<F>(
      "MediaUploadInput", field("file_type", &F::file_type), field("title", &F::title),
      field("description", &F::description), field("tags", &F::tags), field("job_id", &F::job_id),
      field("phase", &F::phase), field("location", &F::location), field("lat", &F::lat),
      field("long", &F::long_), field("heading", &F::heading).defaulted(),
      field("altitude_m", &F::altitude_m).defaulted(), field("accuracy_m", &F::accuracy_m).defaulted(),
      field("heading_accuracy", &F::heading_accuracy).defaulted(),
      field("installation_type", &F::installation_type), field("cloud_filename", &F::cloud_filename),
      field("captured_at", &F::captured_at).defaulted());
}

}  // namespace solvaro
