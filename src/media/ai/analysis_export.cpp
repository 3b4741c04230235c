/*
 * Turns stored analysis rows into two JSON-lines files and reports where they went. The export
 * picks the tenant's files, lists the analyses of each, and sorts them by profile into two Lines
 * buffers. Both buffers are complete before the folder is created or a file is written, so a
 * failed listing leaves no export behind. The reply is built last, from the same counts and paths
 * that were used for writing.
 */
#include "solvaro/media/ai/analysis_export.hpp"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/base/atomic_file.hpp"
#include "core/json/record.hpp"
#include "core/json/writer.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/media/analysis_result.hpp"
#include "solvaro/media/export_lines.hpp"
#include "solvaro/media/media_naming.hpp"

namespace solvaro::media::ai {
namespace {

namespace fs = std::filesystem;

// JSON lines held in memory, with newlines between entries and none at the end: three calls to add
// give two newlines. The count also tells write_lines whether there is anything to write.
struct Lines {
  std::string text;
  std::size_t count = 0;
  void add(std::string line) {
    if (count++ > 0) text += '\n';
    text += line;
  }
};

core::Result<std::vector<MediaFile>> chosen_files(Database& db, const std::string& tenant,
                                                  const ExportAnalysisArgs& args) {
  // No id list means up to 1000 of the tenant's files, while a list that is present but empty
  // chooses no files at all.
  if (!args.file_ids) return query_media_files(db, tenant, MediaFilter{.limit = 1000});
  std::vector<MediaFile> files;
  for (const auto& id : *args.file_ids) {
    // The lookup is by tenant as well as id, so an id without a row for this tenant adds nothing,
    // and an id given twice exports its file twice.
    auto found = load_media_file_row(db, tenant, id);
    if (found && *found) files.push_back(**found);
  }
  return files;
}

core::Result<void> write_lines(const fs::path& path, const Lines& lines, std::string_view failure) {
  if (lines.count == 0) return {};
  // The permissions let the owner alone read and write the file, and the atomic write means a
  // reader finds the whole export or none of it.
  auto written = core::write_file_atomically(path, lines.text, fs::perms::owner_read | fs::perms::owner_write,
                                             core::FailureWording::cause_only);
  if (!written) return core::fail(std::string(failure) + written.error().message);
  return {};
}

}  // namespace

core::Result<std::string> export_analysis_jsonl(MediaLibrary& library, const ExportAnalysisArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  const fs::path data_folder = TRY(library.host->data_folder());
  const fs::path media_folder = data_folder / "media";

  Lines detections, descriptions;
  for (const MediaFile& file : TRY(chosen_files(*db, tenant, args))) {
    const std::string image_path = (media_folder / file.file_path).string();
    for (const auto& row : TRY(list_media_analysis(*db, file.id, args.profile_filter))) {
      const AnalysisResult analysis = stored_analysis_result(row.analysis_data);
      // The test is for a stored objects value, not for its contents, so an empty list still gives
      // a line. Rows of other profiles, such as text_extraction, reach neither buffer.
      if ((row.profile == "object_detection" || row.profile == "segmentation") && analysis.detected_objects) {
        detections.add(core::json::to_text(DetectionExportLine{.image_path = image_path,
                                                               .image_id = file.id,
                                                               .job_id = file.job_id,
                                                               .image_width = analysis.image_width,
                                                               .image_height = analysis.image_height,
                                                               .objects = *analysis.detected_objects,
                                                               .profile = row.profile,
                                                               .analyzed_at = row.created_at}));
      } else if (row.profile == "scene_description" && analysis.caption && analysis.suggested_tags) {
        descriptions.add(core::json::to_text(DescriptionExportLine{.image_path = image_path,
                                                                   .image_id = file.id,
                                                                   .job_id = file.job_id,
                                                                   .caption = *analysis.caption,
                                                                   .tags = *analysis.suggested_tags,
                                                                   .profile = row.profile,
                                                                   .analyzed_at = row.created_at}));
      }
    }
  }

  const fs::path exports = data_folder / "exports";
  std::error_code error;
  fs::create_directories(exports, error);
  // The error code decides, not the return value, which is false when the folder already exists.
  if (error) return core::fail("Failed to create export directory: " + error.message());
  // Taken once so that both names carry the same second.
  const std::string stamp = export_timestamp(library.clock->now());
  const fs::path detection_path = exports / ("detection_" + stamp + ".jsonl");
  const fs::path description_path = exports / ("description_" + stamp + ".jsonl");
  TRY(write_lines(detection_path, detections, "Failed to write detection JSONL: "));
  TRY(write_lines(description_path, descriptions, "Failed to write description JSONL: "));
  library.say(fmt::format("📤 Exported {} detection + {} description entries to JSONL", detections.count,
                          descriptions.count));

  core::json::Writer reply;
  // Both paths are reported even if a count is 0 and its file was not written, so a reader has to
  // check the counts first.
  reply.begin_object();
  reply.key("description_count");
  reply.integer(std::uint64_t{descriptions.count});
  reply.key("description_path");
  reply.string(description_path.string());
  reply.key("detection_count");
  reply.integer(std::uint64_t{detections.count});
  reply.key("detection_path");
  reply.string(detection_path.string());
  reply.key("export_dir");
  reply.string(exports.string());
  reply.key("success");
  reply.boolean(true);
  reply.end_object();
  return reply.take();
}

}  // namespace solvaro::media::ai
