/*
 * Storing a photo runs in two halves. store_media_file works on disk alone: it writes the bytes,
 * then a manifest beside them, and returns the finished record; record_and_queue_media takes that
 * record, inserts it and queues it when it has a job. The record's paths are relative and start
 * with the tenant id, so the second half needs the same media folder as the first for its cleanup
 * to find the files. A failed manifest or insert takes back what was written, while a failed queue
 * row leaves the photo stored.
 */
#include "solvaro/media/media_store.hpp"

#include <fmt/format.h>

#include "core/base/atomic_file.hpp"
#include "core/base/log.hpp"
#include "core/base/private_folder.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/media_naming.hpp"
#include "solvaro/media/media_paths.hpp"
#include "solvaro/media/recompression.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/media/upload_manifest_file.hpp"

namespace solvaro::media {

void MediaLibrary::say(std::string_view line) const {
  core::console_line(*out, "solvaro::media", spdlog::level::info, line);
}

void MediaLibrary::warn(std::string_view line) const {
  core::console_line(*err, "solvaro::media", spdlog::level::warn, line);
}

// Takes the request by value because the input's texts are moved into the record. The cloud name
// and the tenant id are checked before the first write, so a refusal for either leaves nothing on
// disk.
core::Result<MediaFile> store_media_file(const MediaLibrary& library, StoreRequest request) {
  MediaUploadInput& input = request.input;
  const std::string original = original_file_name(request.source_name);
  const std::string extension = extension_of(original);
  const std::size_t received = request.bytes.size();

  // An empty `webp` means the bytes stay as received. The MIME type, the stored extension and the
  // bytes written all follow from it: a photo.jpg that shrinks is stored with the extension webp
  // as image/webp, while its original name stays photo.jpg.
  std::optional<std::string> webp;
  if (request.compress && is_image_extension(extension)) webp = recompress_as_webp(request.bytes, original, *library.out);
  const std::string mime = webp ? "image/webp" : mime_type_for_extension(original);
  // Read once, so that the time in the stored name, created_at, updated_at and the manifest's
  // stamp agree.
  const core::Timestamp now = library.clock->now();
  // This id and the record's id below come from separate new_id calls, so one cannot be derived
  // from the other.
  const std::string stored_name = stored_file_name(library.new_id(), now.seconds, webp ? "webp" : extension);
  const core::Timestamp captured = capture_time(input.captured_at, now, *library.err);

  std::optional<std::string> cloud_name = input.cloud_filename;
  // Only an absent name is generated. An empty one sent by the page counts as given: it skips the
  // check below and is recorded as empty.
  if (!cloud_name) cloud_name = generated_cloud_file_name(input.installation_type, input.phase, captured);
  if (!cloud_name->empty() && !is_safe_segment(*cloud_name)) return core::fail("Invalid cloud file name");

  // The tenant id becomes a folder name, so it has to pass before the first path is built from it.
  if (!is_safe_segment(request.tenant_id)) return core::fail("Invalid tenant id for media storage");
  const auto folder = request.media_dir / request.tenant_id;
  if (auto made = core::create_private_folder(folder); !made) {
    return core::fail("Failed to create tenant media directory: " + made.error().message);
  }
  // The stored name can end in an extension taken from the sent name, so the whole name is checked
  // once it is put together.
  if (!is_safe_segment(stored_name)) return core::fail("Refusing to write outside the media directory");
  // Refers to one of the two buffers without copying, so neither may be moved from while `bytes`
  // is in use. The recorded file_size is the size written, not the size received.
  const std::string& bytes = webp ? *webp : request.bytes;
  if (auto written = core::write_file_atomically(folder / stored_name, bytes); !written) {
    return core::fail("Failed to write media file: " + written.error().message);
  }

  const std::string stamp = core::format_rfc3339(now);
  const std::string tenant(request.tenant_id);
  // manifest_path adds ".json" to the whole stored name, extension included (x.webp gives
  // x.webp.json), and must match the name the manifest is written under below.
  MediaFile record{
      .id = library.new_id(),
      .tenant_id = tenant,
      .user_id = std::string(request.user_id),
      .filename = stored_name,
      .original_filename = original,
      .file_type = std::move(input.file_type),
      .mime_type = mime,
      .file_size = static_cast<std::int64_t>(bytes.size()),
      .file_path = tenant + "/" + stored_name,
      .title = std::move(input.title),
      .description = std::move(input.description),
      .job_id = input.job_id && !input.job_id->empty() ? std::move(input.job_id) : std::nullopt,
      .phase = std::move(input.phase),
      .location = std::move(input.location),
      .quality_status = "pending",
      .created_at = stamp,
      .updated_at = stamp,
      .cloud_filename = std::move(cloud_name),
      .lat = input.lat,
      .long_ = input.long_,
      .heading = input.heading,
      .altitude_m = input.altitude_m,
      .accuracy_m = input.accuracy_m,
      .heading_accuracy = input.heading_accuracy,
      .manifest_path = tenant + "/" + stored_name + ".json",
      .captured_at = core::format_rfc3339(captured),
  };
  if (input.tags) record.tags = text_list_to_json(*input.tags);

  // The manifest goes last, so one on disk always had its media file written before it.
  if (auto written = core::write_file_atomically(folder / (stored_name + ".json"),
                                                 manifest_text(manifest_for(record, stamp)));
      !written) {
    // Best effort: the error code overload keeps the removal from throwing, and the caller gets
    // the manifest's failure either way.
    std::error_code ignored;
    std::filesystem::remove(folder / stored_name, ignored);
    return core::fail("Failed to write manifest: " + written.error().message);
  }
  // The comparison also keeps the unsigned subtraction from wrapping. With 1000 bytes received and
  // 800 stored, the line reports 200 bytes (20.0%).
  if (webp && bytes.size() < received) {
    library.say(fmt::format("💾 Saved {} bytes ({}%) through compression", received - bytes.size(),
                            percent_of(received - bytes.size(), received)));
  }
  return record;
}

core::Result<MediaFile> record_and_queue_media(const MediaLibrary& library, Database& db,
                                               const std::filesystem::path& media_dir, MediaFile record) {
  // Starts as a success and carries the outcome through both steps: a record without a job goes
  // straight to the insert, a failed placeholder skips it, and either failure ends in the one
  // cleanup below.
  core::Result<void> recorded;
  if (record.job_id) {
    recorded = ensure_placeholder_job(db, *record.job_id, record.tenant_id);
    if (!recorded) recorded = core::fail("Failed to ensure job exists: " + recorded.error().message);
  }
  if (recorded) recorded = insert_media_file(db, record);
  if (!recorded) {
    // A failed cleanup is only warned about, so the caller still learns why the record was not
    // saved.
    if (auto removed = remove_media_files(media_dir, record); !removed) {
      library.warn(fmt::format("⚠️ {} was not recorded and its files could not be removed: {}", record.id,
                               removed.error().message));
    }
    return core::fail("The photo could not be saved: " + recorded.error().message);
  }
  const std::string name = core::log_text(record.original_filename);
  if (!record.job_id) {
    library.say("📷 Media file stored locally (unassigned, not queued): " + name);
    return record;
  }
  if (auto queued = queue_media_file(db, record.tenant_id, record.id, serialize_media_file(record))) {
    library.say(fmt::format("📷 Media file stored: {} ({} bytes) - queued for sync", name, record.file_size));
  } else {
    library.warn(fmt::format("⚠️ {} stored but not queued ({}); the next sync queues it", record.id,
                             queued.error().message));
  }
  return record;
}

}  // namespace solvaro::media
