// What travels through `upload_verified_photo`: one photo with the device's
// own assessment of it, and what the provider answers. Plain records owned
// by the caller; the provider only reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/time.hpp"
#include "core/json/record.hpp"
#include "core/json/words.hpp"
#include "solvaro/jobs/compliance_photo.hpp"

namespace solvaro::backend {

// Degrees default to 0, 0, which is a real place, so an unknown location is expressed by leaving
// out the whole record, as VerifiedPhotoUpload does. An empty `accuracy_m` means the accuracy is
// not known, which differs from 0.
struct PhotoLocation {
  double latitude = 0.0;   // degrees
  double longitude = 0.0;  // degrees
  std::optional<double> accuracy_m;
  friend bool operator==(const PhotoLocation&, const PhotoLocation&) = default;
};

// Equality compares the confidence exactly, with no tolerance.
struct DetectedObject {
  std::string label;
  double confidence = 0.0;
  friend bool operator==(const DetectedObject&, const DetectedObject&) = default;
};

// Each code has a row in the word table of json_words below; a new code needs a row there as well.
enum class PhotoIssueCode : std::uint8_t {
  Blurry,
  TooDark,
  TooLight,
  WrongSubject,
  IncompleteWork,
  SafetyHazard,
  MissingEquipment,
  PoorAngle,
  Obstructed,
  Other,
};

// As with the codes, the words for these stand in a json_words table below and must be kept in
// step.
enum class PhotoIssueSeverity : std::uint8_t { warning, rejection };

// An issue with nothing but a message set counts as a warning of kind Other.
struct PhotoIssue {
  PhotoIssueCode code = PhotoIssueCode::Other;
  std::string message;
  PhotoIssueSeverity severity = PhotoIssueSeverity::warning;
  friend bool operator==(const PhotoIssue&, const PhotoIssue&) = default;
};

// Starts as not valid with confidence 0, so a half-filled assessment does not pass for a good one.
// A confidence that is not a number makes a record unequal even to its own copy.
struct PhotoPreValidation {
  std::string scene_description;
  std::vector<DetectedObject> detected_objects;
  std::vector<PhotoIssue> issues;
  std::string analyzed_at;
  std::string model_used;
  double confidence = 0.0;  // 0 to 1
  bool is_valid = false;
  friend bool operator==(const PhotoPreValidation&, const PhotoPreValidation&) = default;
};

// Holds all that one upload needs apart from the company and the token. Although `manifest_json`
// is optional here, upload_verified_photo fails without it. Without `location` the upload still
// goes ahead. Equality compares the image byte by byte.
struct VerifiedPhotoUpload {
  std::optional<PhotoLocation> location;
  std::vector<std::uint8_t> image;  // any image format
  std::string filename;             // how messages name the photo
  std::string job_id;
  std::string uploaded_at;
  std::string uploaded_by;
  PhotoPreValidation pre_validation;
  std::optional<std::string> manifest_json;  // its member "id" is the manifest id
  PhotoPhase phase = PhotoPhase::pre_install;
  friend bool operator==(const VerifiedPhotoUpload&, const VerifiedPhotoUpload&) = default;
};

struct VerifiedUploadOutcome {
  std::string storage_path;
  std::optional<std::string> download_url;
  std::optional<std::string> record_id;  // the review record, when one was written
  friend bool operator==(const VerifiedUploadOutcome&, const VerifiedUploadOutcome&) = default;
};

// The assessment sent for a photo that has no stored analysis: nothing seen,
// "none" as the model, confidence 0 (so the office always reviews it), valid.
PhotoPreValidation default_pre_validation(core::Timestamp now);

// The pointer is unnamed and never read; its type alone picks the overload for a record. The other
// json_record and json_words functions here work the same way.
constexpr auto json_record(const PhotoLocation*) {
  using core::json::field;
  using T = PhotoLocation;
  return core::json::record<T>("PhotoLocation", field("latitude", &T::latitude),
                               field("longitude", &T::longitude), field("accuracy_m", &T::accuracy_m));
}

// Describes one element of `detected_objects` in PhotoPreValidation.
constexpr auto json_record(const DetectedObject*) {
  using core::json::field;
  using T = DetectedObject;
  return core::json::record<T>("DetectedObject", field("label", &T::label), field("confidence", &T::confidence));
}

// Ties each code to its JSON text, so the order of the enumerators can change without touching the
// text. Changing a quoted word changes the JSON form itself.
constexpr auto json_words(const PhotoIssueCode*) {
  using C = PhotoIssueCode;
  return core::json::word_table<C>({
      {C::Blurry, "Blurry"},
      {C::TooDark, "TooDark"},
      {C::TooLight, "TooLight"},
      {C::WrongSubject, "WrongSubject"},
      {C::IncompleteWork, "IncompleteWork"},
      {C::SafetyHazard, "SafetyHazard"},
      {C::MissingEquipment, "MissingEquipment"},
      {C::PoorAngle, "PoorAngle"},
      {C::Obstructed, "Obstructed"},
      {C::Other, "Other"},
  });
}

// Lower-case words, unlike the issue codes above.
constexpr auto json_words(const PhotoIssueSeverity*) {
  return core::json::word_table<PhotoIssueSeverity>({
      {PhotoIssueSeverity::warning, "warning"},
      {PhotoIssueSeverity::rejection, "rejection"},
  });
}

// `code` and `severity` are enums, and their texts come from the two word tables above.
constexpr auto json_record(const PhotoIssue*) {
  using core::json::field;
  using T = PhotoIssue;
  return core::json::record<T>("PhotoIssue", field("code", &T::code), field("message", &T::message),
                               field("severity", &T::severity));
}

// Lists all seven members of the struct; one added there must be added here too, or the JSON form
// will lack it. The two lists hold elements described by the records above.
constexpr auto json_record(const PhotoPreValidation*) {
  using core::json::field;
  using T = PhotoPreValidation;
  return core::json::record<T>("PhotoPreValidation", field("scene_description", &T::scene_description),
                               field("detected_objects", &T::detected_objects), field("issues", &T::issues),
                               field("analyzed_at", &T::analyzed_at), field("model_used", &T::model_used),
                               field("confidence", &T::confidence), field("is_valid", &T::is_valid));
}

// Names all nine members in the order the struct declares them, with the assessment nested as its
// own record. `location` and `manifest_json` are the optional ones.
constexpr auto json_record(const VerifiedPhotoUpload*) {
  using core::json::field;
  using T = VerifiedPhotoUpload;
  return core::json::record<T>("VerifiedPhotoUpload", field("location", &T::location), field("image", &T::image),
                               field("filename", &T::filename), field("job_id", &T::job_id),
                               field("uploaded_at", &T::uploaded_at), field("uploaded_by", &T::uploaded_by),
                               field("pre_validation", &T::pre_validation),
                               field("manifest_json", &T::manifest_json), field("phase", &T::phase));
}

// `download_url` and `record_id` may be empty; `storage_path` is a plain string.
constexpr auto json_record(const VerifiedUploadOutcome*) {
  using core::json::field;
  using T = VerifiedUploadOutcome;
  return core::json::record<T>("VerifiedUploadOutcome", field("storage_path", &T::storage_path),
                               field("download_url", &T::download_url), field("record_id", &T::record_id));
}

}  // namespace solvaro::backend
