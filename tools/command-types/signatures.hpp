// The signatures of the table's commands, in the table's order, each from its
// description: a command without one, or a description of no command, is
// refused, so a list missing from descriptions/ stops the build.
#pragma once

#include <span>
#include <vector>

#include "core/base/result.hpp"
#include "solvaro/command/description.hpp"
#include "typescript.hpp"

namespace solvaro::tools {

core::Result<std::vector<NamedSignature>> signatures(std::span<const command::Command> table,
                                                     std::span<const command::Description> descriptions,
                                                     core::json::Shapes& named);

}  // namespace solvaro::tools
