// The sign-in module's slice of the command table.
// It lists each file's commands and declares their runners, and holds no
// request record or body: the table the application merges compiles without
// them, and each file of commands includes it to define its runners.
#pragma once

#include <array>

#include "solvaro/command/command_entry.hpp"

namespace solvaro::auth {

// Each row gives the command's name, its kind and the function that does the work. The list takes
// a macro X, so the same rows are expanded once to declare the runners and once to fill the table,
// and the file of commands expands them again to define the runners. A command is therefore added
// or renamed in one place, and its declaration, entry and definition cannot drift apart.
#define AUTH_SESSION_COMMANDS(X)                  \
  X(logout, task, logout)                         \
  X(get_current_tenant, task, get_current_tenant) \
  X(get_offline_identity, task, get_offline_identity)
// The length of the array below is deduced from the rows, so a new command needs no count changed;
// the deduction does need at least one row.
AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSessionCommands{AUTH_SESSION_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define AUTH_SIGN_IN_COMMANDS(X)                                                   \
  X(login, task, login)                                                            \
  X(start_google_oauth, task, start_google_oauth)                                  \
  X(complete_google_oauth, task, complete_google_oauth)                            \
  X(complete_code_signin, task, complete_code_signin)                              \
  X(complete_apple_signin, task, complete_apple_signin)                            \
  X(complete_android_google_signin, task, complete_android_google_signin)          \
  X(send_password_reset_email, task, send_password_reset_email)
AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kSignInCommands{AUTH_SIGN_IN_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// The first of these reads the signed-in session; the other three answer from the tenant registry.
#define AUTH_COMPANY_COMMANDS(X)                    \
  X(get_tenant_branding, task, get_tenant_branding) \
  X(lookup_company, task, lookup_company)           \
  X(search_companies, task, search_companies)       \
  X(list_companies, task, list_companies)
AUTH_COMPANY_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kCompanyCommands{AUTH_COMPANY_COMMANDS(SOLVARO_COMMAND_ENTRY)};

#define AUTH_BACKEND_INFO_COMMANDS(X)         \
  X(get_backend_info, task, get_backend_info) \
  X(get_firebase_config, task, get_firebase_config)
AUTH_BACKEND_INFO_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kBackendInfoCommands{AUTH_BACKEND_INFO_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// Here the third column departs from the first: two probes share the body disabled_in_release,
// which takes no arguments, while the two login probes have functions of their own because each
// takes a request record.
#define AUTH_DIAGNOSTIC_COMMANDS(X)                \
  X(test_full_login, task, test_full_login)        \
  X(test_minimal_login, task, test_minimal_login)  \
  X(test_firebase_auth, task, disabled_in_release) \
  X(test_http_request, task, disabled_in_release)  \
  X(ping_test, task, ping_test)
AUTH_DIAGNOSTIC_COMMANDS(SOLVARO_COMMAND_RUNNER)
inline constexpr std::array kDiagnosticCommands{AUTH_DIAGNOSTIC_COMMANDS(SOLVARO_COMMAND_ENTRY)};

// Joined at compile time from lists of 3, 7, 4, 2 and 5 rows, 21 in all. A new group must be named
// in this call as well, or its commands stay out of the merged table.
inline constexpr auto kCommands = command::merge_command_tables(kSessionCommands, kSignInCommands, kCompanyCommands,
                                                                  kBackendInfoCommands, kDiagnosticCommands);

}  // namespace solvaro::auth
