/*
 * Saves, lists, deletes and applies stored analyses for the signed-in tenant. Each function gets
 * the tenant from the session, then locks the database, then runs its queries, and TRY hands the
 * first failure back to the caller. Saving and listing look the media file up under the tenant
 * first, because their own queries are not given the tenant; deleting and applying pass it to the
 * query instead.
 */
#include "solvaro/media/ai/stored_analyses.hpp"

#include "core/base/time.hpp"
#include "solvaro/database/analysis_queries.hpp"
#include "solvaro/database/media_queries.hpp"
#include "solvaro/media/text_list_json.hpp"

namespace solvaro::media::ai {

core::Result<std::string> save_media_analysis(MediaLibrary& library, const SaveAnalysisArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  // TRY passes on a database failure; an empty row means no such file. The lock is held from this
  // check through the insert.
  if (!TRY(load_media_file_row(*db, tenant, args.media_file_id))) return core::fail("Media file not found");
  const std::string now = core::format_rfc3339(library.clock->now());
  MediaAnalysisRow row{.id = library.new_id(),
                       .media_file_id = args.media_file_id,
                       .profile = args.profile,
                       .analysis_data = serialize_analysis_result(args.analysis),
                       .created_at = now,
                       .updated_at = now};
  TRY(save_media_analysis_row(*db, row));
  // The id is moved out only after the row has been saved.
  return std::move(row.id);
}

core::Result<std::vector<StoredAnalysis>> get_media_analysis(MediaLibrary& library, const GetAnalysisArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  // Without this check another tenant's file id would be listed, as the query below knows only the
  // file and the profile.
  if (!TRY(load_media_file_row(*db, tenant, args.media_file_id))) return core::fail("Media file not found");
  std::vector<StoredAnalysis> out;
  for (auto& row : TRY(list_media_analysis(*db, args.media_file_id, args.profile))) {
    out.push_back(StoredAnalysis{.id = std::move(row.id),
                                 .media_file_id = std::move(row.media_file_id),
                                 .profile = std::move(row.profile),
                                 .analysis_data = stored_analysis_result(row.analysis_data),
                                 .created_at = std::move(row.created_at),
                                 .updated_at = std::move(row.updated_at)});
  }
  return out;
}

core::Result<void> delete_media_analysis(MediaLibrary& library, const DeleteAnalysisArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  return delete_media_analysis_row(*db, tenant, args.analysis_id);
}

core::Result<void> apply_analysis_to_media(MediaLibrary& library, const ApplyAnalysisArgs& args) {
  const std::string tenant = TRY(auth::current_tenant_id(*library.session));
  auto db = TRY(library.db->lock());
  std::optional<std::string> tags;
  // Tags that were not given stay unset; a given list, even an empty one, is converted.
  if (args.tags) tags = text_list_to_json(*args.tags);
  return update_media_file_metadata(*db, tenant, args.file_id,
                                    {.description = args.description, .tags = std::move(tags), .file_type = args.file_type});
}

}  // namespace solvaro::media::ai
