#include "solvaro/database/database.hpp"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "solvaro/database/schema.hpp"

namespace solvaro {
namespace {

// Columns media_files gained after its first release, in the order they are
// appended to an older file.
struct AddedColumn {
  const char* name;
  const char* type;
};
constexpr AddedColumn kAddedMediaColumns[] = {
    {"cloud_filename", "TEXT"}, {"cloud_url", "TEXT"},        {"lat", "REAL"},
    {"long", "REAL"},           {"heading", "REAL"},          {"altitude_m", "REAL"},
    {"accuracy_m", "REAL"},     {"heading_accuracy", "REAL"}, {"manifest_path", "TEXT"},
    {"uploaded_at", "TEXT"},    {"captured_at", "TEXT"},      {"upload_refused", "TEXT"},
};

// The file holds user data: only its owner may read it. SQLite gives its
// side files the database file's mode. The folder is the application-data
// folder, which setup creates 0700; tightening it here is best effort.
core::Result<void> make_private(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  (void)::chmod(folder.c_str(), 0700);
  // Created here, not by SQLite, so it is never readable by others, not even briefly.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return core::fail("unable to open database file");
  const int changed = ::fchmod(fd, 0600);
  ::close(fd);
  if (changed != 0) return core::fail("unable to open database file");
  return {};
}

core::Result<bool> has_media_column(sqlite::Connection& connection, const char* name) {
  auto found = TRY(
      connection.query_row<bool>("SELECT COUNT(*) > 0 FROM pragma_table_info('media_files') WHERE name = ?1",
                                 {name}, [](const sqlite::Row& row) { return row.flag(0); }));
  return found.value_or(false);
}

// Each column is added, and back-filled, in a transaction of its own: a
// failure leaves no column without its back-fill.
core::Result<void> add_missing_media_columns(Database& db) {
  auto& connection = db.connection();
  for (const auto& column : kAddedMediaColumns) {
    if (TRY(has_media_column(connection, column.name))) continue;
    auto transaction = TRY(sqlite::Transaction::begin(connection));
    TRY(connection.execute(fmt::format("ALTER TABLE media_files ADD COLUMN {} {}", column.name, column.type),
                           {}));
    if (std::string_view(column.name) == "uploaded_at") {
      // Media whose status shows they reached the cloud count as uploaded at their last change.
      TRY(
          connection.execute("UPDATE media_files SET uploaded_at = updated_at\n"
                             "WHERE quality_status IN ('synced', 'approved', 'rejected', 'needs_review')",
                             {}));
    }
    TRY(transaction.commit());
    db.say(fmt::format("Migration: Added column {} to media_files", column.name));
  }
  return {};
}

}  // namespace

Database::Database(sqlite::Connection connection, DatabaseHooks hooks)
    : connection_(std::move(connection)), hooks_(std::move(hooks)) {}

core::Timestamp Database::current_time() const {
  return hooks_.clock ? hooks_.clock() : core::Timestamp::from_system(std::chrono::system_clock::now());
}

std::string Database::now() const {
  return core::format_rfc3339(current_time());
}

bool Database::recover_after_failure() noexcept {
  try {
    if (!connection_.in_transaction()) return true;
    return connection_.execute_batch("ROLLBACK") && !connection_.in_transaction();
  } catch (...) {
    return false;
  }
}

void Database::say(std::string_view line) const {
  if (hooks_.say) {
    hooks_.say(line);
  } else {
    fmt::print("{}\n", line);
    std::fflush(stdout);
  }
}

core::Result<Database> open_database(const std::filesystem::path& path, DatabaseHooks hooks) {
  TRY(make_private(path));
  auto connection = TRY(sqlite::Connection::open(path, hooks.busy_timeout));
  const std::string pragmas = fmt::format(
      "PRAGMA foreign_keys = ON;\n"
      "PRAGMA journal_mode = WAL;\n"
      "PRAGMA busy_timeout = {};",
      hooks.busy_timeout.count());
  TRY(connection.execute_batch(pragmas.c_str()));
  // A listing of thousands of media rows sorts megabytes: with SQLite's 2 MB
  // default page cache the table is read back from the file on every call and
  // the sort spills to a temporary file. Both budgets are ceilings, not
  // allocations.
  TRY(connection.execute_batch(
      "PRAGMA temp_store = MEMORY;\n"
      "PRAGMA cache_size = -65536;"));
  TRY(connection.execute_batch(kSchemaScript));
  Database db(std::move(connection), std::move(hooks));
  TRY(add_missing_media_columns(db));
  return db;
}

}  // namespace solvaro
