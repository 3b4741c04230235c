/*
 * Builds the JSON manifest of a media record and keeps it beside the stored photo. manifest_for
 * maps the record and works out tags, heading source and capture time, manifest_text turns that
 * into JSON, and write_upload_manifest checks the names, makes the tenant's folder, writes the
 * file and reads it again. The caller therefore gets the bytes found on disk, not the text built
 * in memory.
 */
#include "solvaro/media/upload_manifest_file.hpp"

#include "core/base/atomic_file.hpp"
#include "core/base/private_folder.hpp"
#include "core/base/read_file.hpp"
#include "core/json/record.hpp"
#include "solvaro/media/media_paths.hpp"
#include "solvaro/media/text_list_json.hpp"

namespace solvaro::media {

// Far above any real manifest; a file this big was not written by us.
constexpr std::size_t kManifestReadCap = 16 * 1024 * 1024;

std::optional<std::string> heading_source_for(const std::optional<double>& heading,
                                              const std::optional<double>& heading_accuracy,
                                              const std::optional<double>& lat) {
  if (!heading) return std::nullopt;
  // Only presence is tested, so a heading of 0 still counts, and latitude alone stands for the
  // position. A heading of 90 with an accuracy but no latitude gives "device_orientation".
  return heading_accuracy && lat ? "gps" : "device_orientation";
}

UploadManifest manifest_for(const MediaFile& record, std::string created_at) {
  std::optional<std::vector<std::string>> tags;
  // Missing tags and unreadable tags both end as none, while a stored "[]" stays a present, empty
  // list.
  if (record.tags) {
    if (auto list = text_list_from_json(*record.tags)) tags = std::move(*list);
  }
  // schema_version and app_version are not set here and keep the struct's defaults. created_at is
  // the caller's stamp; the record's own creation time appears only as the fallback for
  // captured_at.
  return UploadManifest{
      .id = record.id,
      .tenant_id = record.tenant_id,
      .user_id = record.user_id,
      .original_filename = record.original_filename,
      .filename = record.filename,
      .cloud_filename = record.cloud_filename,
      .file_type = record.file_type,
      .mime_type = record.mime_type,
      .file_size = record.file_size,
      .job_id = record.job_id,
      .phase = record.phase,
      .title = record.title,
      .description = record.description,
      .tags = std::move(tags),
      .sensor = {.latitude = record.lat,
                 .longitude = record.long_,
                 .accuracy_m = record.accuracy_m,
                 .altitude_m = record.altitude_m,
                 .heading = record.heading,
                 .heading_accuracy = record.heading_accuracy,
                 .heading_source = heading_source_for(record.heading, record.heading_accuracy, record.lat),
                 .location_label = record.location},
      .captured_at = record.captured_at.value_or(record.created_at),
      .created_at = std::move(created_at),
  };
}

std::string manifest_text(const UploadManifest& manifest) {
  return core::json::to_text(manifest, core::json::Layout::pretty);
}

core::Result<std::pair<std::string, std::string>> write_upload_manifest(const std::filesystem::path& media_dir,
                                                                        const MediaFile& record,
                                                                        std::string_view now) {
  // Both names become parts of the path below, so they are checked before any folder is made.
  if (!is_safe_segment(record.tenant_id) || !is_safe_segment(record.filename)) {
    return core::fail("Refusing to write a manifest for " + record.id + ": unsafe path segment");
  }
  const auto folder = media_dir / record.tenant_id;
  if (auto made = core::create_private_folder(folder); !made) {
    return core::fail("Failed to create tenant media directory: " + made.error().message);
  }
  // The suffix is added to the whole name: "a.jpg" of tenant "acme" is answered as
  // "acme/a.jpg.json".
  const std::string name = record.filename + ".json";
  if (auto written = core::write_file_atomically(folder / name, manifest_text(manifest_for(record, std::string(now))));
      !written) {
    return core::fail("Failed to write manifest: " + written.error().message);
  }
  auto bytes = core::read_file(folder / name, kManifestReadCap);
  // A file that has vanished since the write comes back as an empty optional without an error,
  // hence the message supplied here.
  if (!bytes || !*bytes) {
    return core::fail("Failed to read back manifest: " +
                      (bytes ? std::string("No such file or directory") : bytes.error().message));
  }
  return std::pair{record.tenant_id + "/" + name, std::move(**bytes)};
}

}  // namespace solvaro::media
