// The one SQLite file of the user profile, "solvaro.db", and its connection.
// The file carries no schema version: every open sets the pragmas, runs the
// idempotent creation script and adds the media_files columns an older build
// lacked, so an old file is brought forward and a current one left alone.
// Every query borrows the Database from a caller holding the database lock.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/base/result.hpp"
#include "core/base/time.hpp"
#include "solvaro/database/sqlite.hpp"

namespace solvaro {

// Where the database's own lines go ("Migration: Added column …"); standard
// output unless a test catches them.
using LineSink = std::function<void(std::string_view line)>;
using Clock = std::function<core::Timestamp()>;

struct DatabaseHooks {
  LineSink say;  // empty: one line on standard output
  Clock clock;   // empty: the system clock
  // How long a statement waits for another connection's lock before "database is locked".
  std::chrono::milliseconds busy_timeout{5000};
};

class Database {
 public:
  Database(sqlite::Connection connection, DatabaseHooks hooks);

  [[nodiscard]] sqlite::Connection& connection() { return connection_; }
  // The current time as the text every table stores (RFC 3339, UTC, +00:00).
  [[nodiscard]] std::string now() const;
  // The same clock as an instant, for times kept as numbers (journal stamps).
  [[nodiscard]] core::Timestamp current_time() const;
  void say(std::string_view line) const;
  // Called by the database lock when a task failed half-way while holding
  // it: rolls back any transaction left open, so the next task starts from
  // the last committed state. False when that did not work (the lock then
  // stays poisoned).
  bool recover_after_failure() noexcept;

 private:
  sqlite::Connection connection_;
  DatabaseHooks hooks_;
};

// Opens or creates the file at `path` (the caller joins the application-data
// folder and "solvaro.db") and prepares it. The file is made private to the
// user (0600) and its folder too (0700); SQLite's side files follow the
// file's mode. Fails with the error of the first step that failed; columns
// added before a failure stay, and the next open adds the rest.
core::Result<Database> open_database(const std::filesystem::path& path, DatabaseHooks hooks = {});

}  // namespace solvaro
