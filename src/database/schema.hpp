// The creation script of the local database: 13 tables, each followed by
// its indexes (24 in all). Every statement is "IF NOT EXISTS", so running it
// on a current file changes nothing.
#pragma once

namespace solvaro {

extern const char* const kSchemaScript;

}  // namespace solvaro
