/*
 * Answers the two browsing commands. Listing buckets opens a client of its own and leaves the
 * connection slot alone, while listing objects borrows the connected client and holds the slot for
 * reading during the request. Past the gate they report trouble differently: the first fills
 * `error` in an ordinary answer, the second returns a failed result.
 */
#include "solvaro/gcs/listing_commands.hpp"

#include <algorithm>

#include "solvaro/gcs/object_names.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"

namespace solvaro::gcs {

core::Result<GcsBucketList> gcs_list_buckets(GcsExplorer& explorer, const ListBucketsArgs& args) {
  TRY(explorer.gate());
  GcsBucketList list{.project_id = args.project_id, .account = std::string(kAccount)};
  if (!list.project_id) list.project_id = explorer.env("GOOGLE_CLOUD_PROJECT");
  if (!list.project_id) {
    list.error = "Failed to list buckets: no project: pass projectId or set GOOGLE_CLOUD_PROJECT";
    return list;
  }
  auto client = StorageClient::open(explorer.env, explorer.clock, explorer.http);
  if (!client) {
    list.error = "Authentication failed: " + client.error().message;
    return list;
  }
  auto buckets = (*client)->list_buckets(*list.project_id);
  if (!buckets) {
    list.error = "Failed to list buckets: " + buckets.error().message;
    return list;
  }
  // Set only once the listing itself has succeeded, so it stays false in every answer that carries
  // an `error`.
  list.authenticated = true;
  list.buckets = std::move(*buckets);
  return list;
}

core::Result<GcsObjectList> gcs_list_objects(GcsExplorer& explorer, const ListObjectsArgs& args) {
  TRY(explorer.gate());
  return explorer.with_connection([&](const GcsConnection& connection) -> core::Result<GcsObjectList> {
    auto page = connection.client->list_objects(connection.config.bucket_name,
                                                {.prefix = effective_prefix(connection.config.prefix, args.prefix),
                                                 .delimiter = "/",
                                                 .page_token = args.page_token,
                                                 .max_results = args.max_results});
    if (!page) return std::unexpected(page.error().context("Failed to list objects"));
    // Deeper objects are already folded into `prefixes` by the delimiter; what still ends in "/"
    // is a placeholder, such as "photos/" when listing under "photos/". They are dropped after
    // paging, so a page can hold fewer objects than `max_results` and still have a next page
    // token.
    std::erase_if(page->objects, [](const GcsObject& object) { return object.full_path.ends_with('/'); });
    return page;
  });
}

GCS_LISTING_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::gcs
