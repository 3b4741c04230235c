/*
 * Keeps the directory's answers as a plain value that is loaded, changed in memory and written
 * back whole; a remembered lookup reaches the disk only through the write. Age is judged when an
 * answer is looked up, not on loading or writing, so expired entries stay in the file until their
 * own address is remembered again.
 */
#include "solvaro/directory/directory_cache.hpp"

#include <algorithm>
#include <utility>

#include "core/base/atomic_file.hpp"
#include "core/base/read_file.hpp"
#include "core/json/record.hpp"

namespace solvaro {
namespace {

// Far above any real cache; a larger file is taken as damaged.
constexpr std::size_t kCacheFileCap = 32u << 20;

bool young_enough(std::int64_t fetched_at_ms, std::int64_t now_ms) {
  std::int64_t age = 0;
  // A stamp so far off that the age overflows: only one in the future counts.
  if (__builtin_sub_overflow(now_ms, fetched_at_ms, &age)) return fetched_at_ms > now_ms;
  // An age of 2,591,999,999 ms passes and 2,592,000,000 does not; a stamp in the future gives a
  // negative age and passes.
  return age < kDirectoryCacheMaxAgeMs;
}

}  // namespace

DirectoryCache fresh_directory_cache() {
  return {.version = "1", .entries = {}};
}

DirectoryCache load_directory_cache(const std::filesystem::path& app_data_dir) {
  auto text = core::read_file(app_data_dir / kDirectoryCacheFileName, kCacheFileCap);
  // Two layers are tested: the read itself may fail, or succeed without a text.
  if (!text || !*text) return fresh_directory_cache();
  auto cache = core::json::from_text<DirectoryCache>(**text);
  if (!cache || cache->version != "1") return fresh_directory_cache();
  return *std::move(cache);
}

void remember_lookup(DirectoryCache& cache, std::string email, std::vector<DirectoryCompany> companies,
                     std::int64_t fetched_at_ms) {
  // This must run before the push below, which moves `email` away while the comparison still needs
  // it.
  std::erase_if(cache.entries, [&](const CachedLookup& entry) { return entry.email == email; });
  cache.entries.push_back(
      {.email = std::move(email), .companies = std::move(companies), .fetched_at_ms = fetched_at_ms});
}

std::optional<std::vector<DirectoryCompany>> cached_companies(const DirectoryCache& cache,
                                                              std::string_view email, std::int64_t now_ms) {
  const auto found = std::ranges::find_if(cache.entries, [&](const CachedLookup& entry) {
    // Age is part of the match, so an expired entry does not hide a younger one of the same
    // address further on.
    return entry.email == email && young_enough(entry.fetched_at_ms, now_ms);
  });
  if (found == cache.entries.end()) return std::nullopt;
  return found->companies;
}

core::Result<void> write_directory_cache(const DirectoryCache& cache,
                                         const std::filesystem::path& app_data_dir) {
  using std::filesystem::perms;
  return core::write_file_atomically(
      app_data_dir / kDirectoryCacheFileName, core::json::to_text(cache, core::json::Layout::pretty),
      perms::owner_read | perms::owner_write, core::FailureWording::cause_only);
}

}  // namespace solvaro
