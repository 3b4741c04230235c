/*
 * Runs the gallery's requests against the media records, taking the tenant from the session before
 * anything else; TRY hands a failure straight back to the caller. Commands that use the database
 * then hold its locked handle until they return, so the steps of an edit or a delete run under one
 * lock. Deletion and path lookup also reach the files below the host's data folder. The macro at
 * the end defines the command runners from the shared table.
 */
#include "solvaro/media/gallery_commands.hpp"

#include <system_error>

#include "solvaro/database/media_queries.hpp"
#include "solvaro/database/media_upload_queries.hpp"
#include "solvaro/database/sync_queries.hpp"
#include "solvaro/media/media_paths.hpp"
#include "solvaro/media/text_list_json.hpp"
#include "solvaro/media/media_command_table.hpp"

namespace solvaro::media {
namespace fs = std::filesystem;

core::Result<std::vector<MediaFile>> list_media_files(MediaLibrary& library, const ListMediaArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  return query_media_files(*db, tenant, args.filter);
}

core::Result<std::optional<MediaFile>> get_media_file(MediaLibrary& library, const MediaFileRef& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  return load_media_file_row(*db, tenant, args.file_id);
}

core::Result<void> update_media_file(MediaLibrary& library, const UpdateMediaArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  // An empty job id gets no placeholder but is still passed on with the other changes.
  if (args.job_id && !args.job_id->empty()) {
    if (auto ensured = ensure_placeholder_job(*db, *args.job_id, tenant); !ensured) {
      return core::fail("Failed to ensure job exists: " + ensured.error().message);
    }
  }
  std::optional<std::string> tags;
  if (args.tags) tags = text_list_to_json(*args.tags);
  return update_media_file_metadata(*db, tenant, args.file_id,
                                    {.title = args.title,
                                     .description = args.description,
                                     .tags = std::move(tags),
                                     .file_type = args.file_type,
                                     .job_id = args.job_id,
                                     .phase = args.phase,
                                     .location = args.location});
}

core::Result<bool> toggle_media_favorite(MediaLibrary& library, const MediaFileRef& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  return toggle_media_favorite_row(*db, tenant, args.file_id);
}

core::Result<void> update_media_cloud_filename(MediaLibrary& library, const CloudFilenameArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  if (!args.cloud_filename.empty() && !is_safe_segment(args.cloud_filename)) {
    return core::fail("Invalid cloud file name");
  }
  auto db = TRY(library.db->lock());
  return set_cloud_filename(*db, tenant, args.file_id, args.cloud_filename);
}

core::Result<void> delete_media_file(MediaLibrary& library, const MediaFileRef& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  const fs::path media_dir = TRY(ensure_media_dir(TRY(library.host->data_folder())));
  auto db = TRY(library.db->lock());
  // Read before the row is deleted, since the record supplies the stored file's path and what
  // remove_side_files needs.
  const auto record = TRY(load_media_file_row(*db, tenant, args.file_id));
  auto transaction = TRY(sqlite::Transaction::begin(db->connection()));
  TRY(delete_media_file_row(*db, tenant, args.file_id));
  // With no record for this tenant there is no file to remove, and the reply is success if the
  // commit succeeds.
  if (!record) return transaction.commit();
  TRY(remove_stored_file(media_dir, record->file_path));  // a failure rolls the row back
  TRY(transaction.commit());
  remove_side_files(media_dir, *record);
  return {};
}

core::Result<std::string> get_media_file_path(MediaLibrary& library, const MediaPathArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  const std::string_view name = args.filename;
  // Exactly one slash is allowed, after the tenant's own name: for tenant t1, "t1/a.jpg" passes
  // while "a.jpg", "t1/x/a.jpg" and "t2/a.jpg" are refused.
  const auto slash = name.find('/');
  if (slash == std::string_view::npos || name.find('/', slash + 1) != std::string_view::npos ||
      name.substr(0, slash) != tenant) {
    return core::fail("Invalid media path");
  }
  const std::string_view file = name.substr(slash + 1);
  // Two dots are refused anywhere in the name, so "a..b.jpg" fails as well as "..".
  if (file.empty() || file.find("..") != std::string_view::npos || file.find('\\') != std::string_view::npos) {
    return core::fail("Invalid media path");
  }
  const fs::path path = TRY(resolve_stored_path(TRY(library.host->data_folder()) / "media", name));
  std::error_code error;
  // symlink_status looks at the entry itself and does not follow a link. When it fails, the status
  // is unknown, which exists() takes as absent, so that too is reported as not found.
  if (!fs::exists(fs::symlink_status(path, error))) return core::fail("File not found: " + args.filename);
  return path.string();
}

MEDIA_GALLERY_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::media
