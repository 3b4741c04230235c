/*
 * Pairs each command of the table with its description by name and collects the resulting
 * signatures, stopping at the first mismatch.
 */
#include "signatures.hpp"

#include <map>
#include <string_view>

#include <fmt/format.h>

namespace solvaro::tools {

core::Result<std::vector<NamedSignature>> signatures(std::span<const command::Command> table,
                                                     std::span<const command::Description> descriptions,
                                                     core::json::Shapes& named) {
  std::map<std::string_view, const command::Description*> by_name;
  for (const command::Description& description : descriptions) by_name.emplace(description.name, &description);
  std::vector<NamedSignature> out;
  for (const command::Command& command : table) {
    const auto found = by_name.find(command.name);
    if (found == by_name.end()) return core::fail(fmt::format("no description of command {}", command.name));
    // describe() adds the records it reaches to `named`, so calling it in table order also settles
    // the order of the records.
    out.push_back({command.name, found->second->describe(named)});
    // Erasing leaves only unmatched descriptions for the check below; a name repeated in the table
    // fails on its second lookup.
    by_name.erase(found);
  }
  if (!by_name.empty()) return core::fail(fmt::format("description of no command: {}", by_name.begin()->first));
  return out;
}

}  // namespace solvaro::tools
