/*
 * Turns a list of strings into JSON array text and back, leaving syntax and error reporting to
 * core::json.
 */
#include "solvaro/media/text_list_json.hpp"

#include "core/json/record.hpp"

namespace solvaro {

std::string text_list_to_json(const std::vector<std::string>& texts) {
  return core::json::to_text(texts);
}

core::Result<std::vector<std::string>> text_list_from_json(std::string_view text) {
  return core::json::from_text<std::vector<std::string>>(text);
}

}  // namespace solvaro
