// The sign-in module's slice of the command table.
#pragma once

#include "solvaro/auth/backend_info_commands.hpp"
#include "solvaro/auth/company_commands.hpp"
#include "solvaro/auth/diagnostic_commands.hpp"
#include "solvaro/auth/session_commands.hpp"
#include "solvaro/auth/sign_in_commands.hpp"

namespace solvaro::auth {

inline constexpr auto kCommands = command::merge_command_tables(kSessionCommands, kSignInCommands, kCompanyCommands,
                                                                  kBackendInfoCommands, kDiagnosticCommands);

}  // namespace solvaro::auth
