/*
 * Runs the three training-data commands over the connected bucket. Each passes the explorer's gate
 * first and stops at the first failure. The two uploads build their object name from the same
 * connection they send through, so prefix and bucket belong together, and they announce the
 * address only once the object is stored. The load goes the other way, from stored bytes through a
 * UTF-8 check to a parsed value.
 */
#include "solvaro/gcs/training_commands.hpp"

#include "core/base/utf8.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"
#include "solvaro/gcs/object_names.hpp"
#include "solvaro/gcs/transfer_commands.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"

namespace solvaro::gcs {
namespace {

// What the explorer's own uploads are stored as.
constexpr std::string_view kStoredType = "application/octet-stream";

}  // namespace

core::Result<std::string> gcs_upload_training_data(GcsExplorer& explorer, const TrainingDataArgs& args) {
  TRY(explorer.gate());
  const std::string url = TRY(explorer.with_connection([&](const GcsConnection& connection) {
    return upload_object_bytes(connection, training_data_name(connection.config.prefix, args.filename),
                               args.jsonl_content, kStoredType);
  }));
  explorer.say("📤 Uploaded training data to: " + url);
  return url;
}

core::Result<std::string> gcs_save_analysis_result(GcsExplorer& explorer, const SaveAnalysisArgs& args) {
  TRY(explorer.gate());
  // value() takes the front of a list that the JSON codec fills with one element, so arguments
  // built in code must put a value there first. The name depends on the output prefix and the
  // image's stem, so two images that share both share one object, and the later save replaces the
  // earlier.
  const std::string url = TRY(explorer.with_connection([&](const GcsConnection& connection) {
    // The payload holds members in key order and only finite numbers, so writing cannot fail.
    const std::string document = core::json::to_text(args.analysis_data.value(), core::json::Layout::pretty);
    return upload_object_bytes(
        connection, analysis_result_name(connection.config.prefix, args.output_prefix, args.source_image_path),
        document, kStoredType);
  }));
  explorer.say("💾 Saved analysis to: " + url);
  return url;
}

core::Result<core::json::Value> gcs_load_analysis_result(GcsExplorer& explorer, const LoadAnalysisArgs& args) {
  TRY(explorer.gate());
  const std::string bytes = TRY(download_object_bytes(explorer, args.json_path));
  // Checked before parsing, so bad bytes are reported as an encoding fault and not as a JSON one.
  if (auto fault = core::utf8_fault_text(bytes)) {
    return core::fail(core::ErrorKind::invalid_input, "Invalid UTF-8: " + *fault);
  }
  auto value = core::json::parse(bytes);
  if (!value) return core::fail(core::ErrorKind::invalid_input, "Invalid JSON: " + value.error().message);
  return value;
}

GCS_TRAINING_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::gcs
