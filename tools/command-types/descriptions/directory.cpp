/*
 * Expands the directory lookup list into a constant array of descriptions and returns a view of
 * it.
 */
#include "descriptions.hpp"

#include "solvaro/command/description.hpp"
#include "solvaro/directory/company_info.hpp"
#include "solvaro/directory/directory_cache.hpp"
#include "solvaro/directory/directory_command_table.hpp"
#include "solvaro/directory/directory_lookup.hpp"
#include "solvaro/directory/directory_request.hpp"
#include "solvaro/directory/register_directory_company.hpp"

namespace solvaro {
namespace {

constexpr command::Description kDescriptions[]{
    // This list alone fills the array, so it must hold at least one command: C++ has no empty
    // arrays.
    DIRECTORY_LOOKUP_COMMANDS(SOLVARO_COMMAND_DESCRIPTION)
};

}  // namespace
}  // namespace solvaro

namespace solvaro::tools {

std::span<const command::Description> directory_descriptions() {
  return solvaro::kDescriptions;
}

}  // namespace solvaro::tools
