/*
 * Turns an e-mail address into company summaries in two stages: companies_for gets the directory's
 * answer or a remembered one, then directory_lookup registers each company and builds its summary
 * from the answer and the registry entry. The registry is locked only for the second stage, so no
 * other user of it waits on the network.
 */
#include "solvaro/directory/directory_lookup.hpp"

#include <algorithm>
#include <utility>

#include "core/base/log.hpp"
#include "core/base/utf8.hpp"
#include "solvaro/directory/company_info.hpp"
#include "solvaro/directory/directory_cache.hpp"
#include "solvaro/directory/directory_request.hpp"
#include "solvaro/directory/register_directory_company.hpp"
#include "solvaro/directory/directory_command_table.hpp"

namespace solvaro {
namespace {

void say(std::ostream& to, spdlog::level::level_enum level, std::string_view line) {
  core::console_line(to, "solvaro::directory", level, line);
}

// The companies of the directory's answer, or of a remembered one when the
// directory cannot be reached.
core::Result<std::vector<DirectoryCompany>> companies_for(DirectoryLookupState& state,
                                                          const std::string& address, std::int64_t now_ms) {
  // Loaded before the request because both outcomes need it: a success adds to it and writes it
  // back, a failure searches it.
  DirectoryCache cache = load_directory_cache(state.app_data_dir);
  auto answered = request_directory(state.http, address);
  if (answered) {
    remember_lookup(cache, address, *answered, now_ms);
    // A failed write costs only the later fallback, so the fresh answer is still returned.
    if (auto written = write_directory_cache(cache, state.app_data_dir); !written) {
      say(*state.err, spdlog::level::warn, "[directory] could not write cache: " + written.error().message);
    }
    return answered;
  }
  const std::string& failure = answered.error().message;
  // A remembered empty list counts as an answer too: the lookup then succeeds with no companies
  // instead of failing. This comes before the rate-limit test, so a remembered answer also covers
  // a 429.
  if (auto cached = cached_companies(cache, address, now_ms)) {
    say(*state.out, spdlog::level::info,
        "[directory] lookup failed (" + core::log_text(failure) + "), using cached answer");
    return *std::move(cached);
  }
  if (failure == kDirectoryRateLimited)
    return core::fail("Too many attempts. Wait a few minutes and try again.");
  return core::fail("Could not reach the sign-in directory. Check your connection and try again.");
}

}  // namespace

std::string normalise_address(std::string_view address) {
  return core::lower_case(core::trim_white_space(address));
}

core::Result<std::vector<CompanyInfo>> directory_lookup(DirectoryLookupState& state,
                                                        const DirectoryLookupArgs& args) {
  const std::string address = normalise_address(args.email);
  if (address.empty()) return std::vector<CompanyInfo>{};
  // A clock set before 1970 gives a negative time, which is raised to 0.
  const std::int64_t now_ms = std::max<std::int64_t>(0, state.clock->now().unix_millis());
  const std::vector<DirectoryCompany> companies = TRY(companies_for(state, address, now_ms));

  std::vector<CompanyInfo> found;
  {
    auto registry = TRY(state.registry->write());
    for (const DirectoryCompany& company : companies) {
      if (auto registered = register_directory_company(*registry, company); !registered) {
        say(*state.err, spdlog::level::warn,
            "[directory] skipping " + core::log_text(company.id) + ": " +
                core::log_text(registered.error().message));
        continue;
      }
      // Looked up after registration, since the directory's answer carries no branding; the name
      // still comes from the answer, not from the entry.
      const auto entry = find_tenant(*registry, company.id);
      found.push_back({.id = company.id,
                       .name = company.name,
                       .exists = true,
                       .branding = entry ? company_branding(*entry) : std::nullopt});
    }
  }
  // With three companies and one skipped, two are returned; with all three skipped the lookup
  // fails. An answer that named none is a success with an empty list.
  if (found.empty() && !companies.empty()) {
    return core::fail(
        "We found your company, but this app can't sign in to it. Update the app, or ask whoever set up your "
        "account.");
  }
  return found;
}

DIRECTORY_LOOKUP_COMMANDS(SOLVARO_COMMAND_RUNNER_DEFINITION)

}  // namespace solvaro
