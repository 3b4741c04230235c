/*
 * Reads and writes single text values by key in the settings table; a value stored as NULL or as a
 * blob fails the read instead of coming back as none.
 */
#include "solvaro/database/settings_queries.hpp"

namespace solvaro {

core::Result<std::optional<std::string>> get_setting(Database& db, std::string_view key) {
  return db.connection().query_row<std::string>("SELECT value FROM settings WHERE key = ?1", {key},
                                                [](const sqlite::Row& row) { return row.text(0); });
}

core::Result<void> set_setting(Database& db, std::string_view key, std::string_view value) {
  TRY(db.connection().execute("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", {key, value}));
  return {};
}

}  // namespace solvaro
