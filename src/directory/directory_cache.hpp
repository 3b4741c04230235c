// The directory's answers remembered per address in "tenant_directory.json"
// in the application-data folder, so a lookup that cannot reach the
// directory can stand on an answer up to 30 days old. Read at the start of
// each lookup, written back whole after each successful request.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/directory/directory_records.hpp"

namespace solvaro {

inline constexpr std::string_view kDirectoryCacheFileName = "tenant_directory.json";
inline constexpr std::int64_t kDirectoryCacheMaxAgeMs = 2'592'000'000;  // 30 days

// Version "1" with no entries.
DirectoryCache fresh_directory_cache();

// The cache in the file; a missing, unreadable, damaged or foreign-version
// file gives a fresh cache, silently, and stays until the next write.
DirectoryCache load_directory_cache(const std::filesystem::path& app_data_dir);

// Drops every entry of `email` (compared byte for byte) and appends the new one last.
void remember_lookup(DirectoryCache& cache, std::string email, std::vector<DirectoryCompany> companies,
                     std::int64_t fetched_at_ms);

// The companies of the first entry of `email` younger than 30 days at `now_ms`
// (an entry stamped later than now counts), or none.
std::optional<std::vector<DirectoryCompany>> cached_companies(const DirectoryCache& cache,
                                                              std::string_view email, std::int64_t now_ms);

// Writes the cache whole, two-space indented, readable by its owner only (an
// entry may hold a company's intake key). Fails with the system's text.
core::Result<void> write_directory_cache(const DirectoryCache& cache,
                                         const std::filesystem::path& app_data_dir);

}  // namespace solvaro
