// The command that asks the company directory which companies an e-mail
// address belongs to, takes them into the running registry and answers
// their summaries. The directory is asked first every time; a remembered
// answer only stands in for a failed request.
#pragma once

#include <array>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/base/clock.hpp"
#include "core/base/guarded.hpp"
#include "core/base/result.hpp"
#include "core/net/client_factory.hpp"
#include "solvaro/command/command.hpp"
#include "solvaro/command/request.hpp"
#include "solvaro/directory/directory_records.hpp"
#include "solvaro/directory/tenant_registry_store.hpp"

namespace solvaro {

// What a lookup is handed: the folder of the cache, the running registry,
// the clock, the program's clients and where its lines go.
struct DirectoryLookupState {
  std::filesystem::path app_data_dir;
  std::shared_ptr<core::SharedGuarded<TenantRegistryStore>> registry;
  std::shared_ptr<const core::Clock> clock = std::make_shared<core::SystemClock>();
  core::net::ClientFactory http;
  std::ostream* out = &std::cout;  // the cached-answer line
  std::ostream* err = &std::cerr;  // skipped companies, an unwritable cache
};

struct DirectoryLookupArgs {
  std::string email;
};
constexpr auto json_record(const DirectoryLookupArgs*) {
  return core::json::record<DirectoryLookupArgs>("DirectoryLookupArgs",
                                                 SOLVARO_ARG(DirectoryLookupArgs, email));
}

// The address as it is sent and remembered: trimmed of Unicode white space
// and lower-cased by the full Unicode mapping.
std::string normalise_address(std::string_view address);

// An address that is empty once normalised answers [] with no request and no
// file touched. Companies are registered in the directory's order (one that
// cannot be is skipped with a line) and answered with the branding their
// entry has. Fails with "Too many attempts. Wait a few minutes and try
// again.", "Could not reach the sign-in directory. Check your connection and
// try again.", "We found your company, but this app can't sign in to it.
// Update the app, or ask whoever set up your account." or the lock's text.
core::Result<std::vector<CompanyInfo>> directory_lookup(DirectoryLookupState& state,
                                                        const DirectoryLookupArgs& args);

// The commands of this file, for the table (see solvaro/command/command.hpp).

}  // namespace solvaro
