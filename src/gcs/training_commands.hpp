// Material for the AI photo analysis kept in the connected bucket: JSON-lines
// training data, and one image's analysis result as a pretty JSON document,
// under the configured prefix's "training_data/".
#pragma once

#include <array>
#include <string>

#include "core/base/result.hpp"
#include "core/json/record.hpp"
#include "core/json/value.hpp"
#include "core/json/writer.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/gcs/gcs_explorer.hpp"

namespace solvaro::gcs {

// Any JSON value as an argument, in the payload form (members in byte order
// of their keys). Held as the one element of a list: a bare Value would keep
// the request record from being the literal type its field-order check needs.
struct AnyJson {
  core::json::Array held;
  [[nodiscard]] const core::json::Value& value() const { return held.front(); }
};

}  // namespace solvaro::gcs

template <>
struct core::json::Codec<solvaro::gcs::AnyJson> {
  template <class S>
  static core::Result<solvaro::gcs::AnyJson> read(S& in) {
    solvaro::gcs::AnyJson any;
    any.held.push_back(TRY(Codec<Value>::read(in)));
    return any;
  }
  static void write(Writer& out, const solvaro::gcs::AnyJson& any) { out.value(any.value()); }
};

namespace solvaro::gcs {

struct TrainingDataArgs {
  std::string filename;
  std::string jsonl_content;
};
constexpr auto json_record(const TrainingDataArgs*) {
  return core::json::record<TrainingDataArgs>("TrainingDataArgs", SOLVARO_ARG(TrainingDataArgs, filename),
                                              SOLVARO_ARG(TrainingDataArgs, jsonl_content));
}

struct SaveAnalysisArgs {
  std::string source_image_path;
  std::string output_prefix;
  AnyJson analysis_data;
};
constexpr auto json_record(const SaveAnalysisArgs*) {
  return core::json::record<SaveAnalysisArgs>("SaveAnalysisArgs", SOLVARO_ARG(SaveAnalysisArgs, source_image_path),
                                              SOLVARO_ARG(SaveAnalysisArgs, output_prefix),
                                              SOLVARO_ARG(SaveAnalysisArgs, analysis_data));
}

struct LoadAnalysisArgs {
  std::string json_path;
};
constexpr auto json_record(const LoadAnalysisArgs*) {
  return core::json::record<LoadAnalysisArgs>("LoadAnalysisArgs", SOLVARO_ARG(LoadAnalysisArgs, json_path));
}

// Stores the text unchanged at P + "training_data/" + filename.
core::Result<std::string> gcs_upload_training_data(GcsExplorer& explorer, const TrainingDataArgs& args);
// Stores the document at P + "training_data/results/" + outputPrefix + "/" + stem + ".json".
core::Result<std::string> gcs_save_analysis_result(GcsExplorer& explorer, const SaveAnalysisArgs& args);
// The one JSON value of a stored object, named in full; fails with
// "Invalid UTF-8: …" or "Invalid JSON: …".
core::Result<core::json::Value> gcs_load_analysis_result(GcsExplorer& explorer, const LoadAnalysisArgs& args);

}  // namespace solvaro::gcs
