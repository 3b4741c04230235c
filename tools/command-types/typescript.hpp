// The page's types of the native commands, as TypeScript text: one map from
// command name to its arguments and reply, a typed `invoke` over the bridge,
// and an interface for every record the commands reach.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/json/shape.hpp"
#include "solvaro/command/description.hpp"

namespace solvaro::tools {

struct NamedSignature {
  std::string_view name;
  command::Signature signature;
};

// The whole file; commands in the order given, records in the order `named`
// first reached them, each as written where a reply reaches it and as read
// ("{Name}Input") where arguments do.
std::string typescript(std::span<const NamedSignature> commands, const core::json::Shapes& named);

// The TypeScript type of one shape as the program writes it (a reply), and
// as it reads it (an argument: optional members may be left out).
std::string typescript_type(const core::json::Shape& shape);
std::string typescript_argument_type(const core::json::Shape& shape);

}  // namespace solvaro::tools
