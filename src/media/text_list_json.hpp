// A list of texts kept as one JSON array text in a column: a media file's
// `tags` and a validation's `issues`. Together they fill a TextListJson.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.hpp"

namespace solvaro {

// The compact array, "[]" when empty.
std::string text_list_to_json(const std::vector<std::string>& texts);

// One whole JSON array of strings; anything else fails with the reader's
// message and its position.
core::Result<std::vector<std::string>> text_list_from_json(std::string_view text);

}  // namespace solvaro
