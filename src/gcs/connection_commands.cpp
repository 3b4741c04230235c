/*
 * Opens, reports and drops the one bucket connection that the explorer's bucket-bound commands
 * work on. Connecting first builds a client and tries the bucket without touching shared state,
 * then puts the result into the slot under its write lock, and last notes it in the database.
 * Status looks at the same slot under a read lock, and disconnecting empties it under a write
 * lock. All three stop at the explorer's gate before doing anything else.
 */
#include "solvaro/gcs/connection_commands.hpp"

#include "solvaro/database/settings_queries.hpp"
#include "solvaro/gcs/gcs_command_table.hpp"

namespace solvaro::gcs {
namespace {

constexpr std::string_view kCredentialsAdvice =
    ". Set GOOGLE_APPLICATION_CREDENTIALS or run 'gcloud auth application-default login'";

}  // namespace

core::Result<GcsStatus> gcs_connect(GcsExplorer& explorer, const ConnectArgs& args) {
  TRY(explorer.gate());
  auto client = StorageClient::open(explorer.env, explorer.clock, explorer.http);
  if (!client) {
    return core::fail(client.error().kind,
                      "Failed to authenticate: " + client.error().message + std::string(kCredentialsAdvice));
  }
  // Only a failed request counts here, not the number of objects found, so an empty bucket or a
  // prefix with nothing under it still connects.
  if (auto probe = (*client)->list_objects(args.bucket_name, {.prefix = args.prefix, .max_results = 1}); !probe) {
    return GcsStatus{.error = "Failed to connect: " + probe.error().message};
  }
  {
    // The block ends the write lock before the database lock is asked for, so commands waiting for
    // the slot do not also wait for the database.
    auto slot = TRY(explorer.connection->write());
    *slot = GcsConnection{.client = std::move(*client), .config = {args.bucket_name, args.prefix}};
  }
  {
    auto db = TRY(explorer.db->lock());
    // The rows only note the last connection; a failed write costs nothing.
    static_cast<void>(set_setting(*db, kBucketSetting, args.bucket_name));
    if (args.prefix) static_cast<void>(set_setting(*db, kPrefixSetting, *args.prefix));
  }
  explorer.say("☁️ Connected to GCS bucket: " + args.bucket_name);
  return GcsStatus{.connected = true, .bucket_name = args.bucket_name, .current_prefix = args.prefix};
}

core::Result<GcsStatus> gcs_status(GcsExplorer& explorer) {
  TRY(explorer.gate());
  auto slot = TRY(explorer.connection->read());
  // An empty slot is a normal state, answered with the defaults: `connected` false and no `error`.
  if (!*slot) return GcsStatus{};
  return GcsStatus{.connected = true, .bucket_name = (*slot)->config.bucket_name, .current_prefix = (*slot)->config.prefix};
}

core::Result<void> gcs_disconnect(GcsExplorer& explorer) {
  TRY(explorer.gate());
  {
    auto slot = TRY(explorer.connection->write());
    slot->reset();
  }
  explorer.say("☁️ Disconnected from GCS");
  return {};
}

GCS_CONNECTION_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro::gcs
