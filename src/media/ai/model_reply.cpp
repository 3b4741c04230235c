/*
 * Picks the answer text and the model's name out of a parsed reply whose shape is not taken for
 * granted. Anything missing or of the wrong kind leads to a fallback value, not an error.
 */
#include "solvaro/media/ai/model_reply.hpp"

#include "core/base/utf8.hpp"

namespace solvaro::media::ai {
namespace {

// Passes a null value through, so lookups can be chained and checked once at the end.
const core::json::Value* first_element(const core::json::Value* value, std::string_view key) {
  if (value == nullptr) return nullptr;
  const core::json::Value* list = value->find(key);
  if (list == nullptr || !list->is_array() || list->as_array().empty()) return nullptr;
  return &list->as_array().front();
}

}  // namespace

// The view owns no text, so the reply must outlive it.
std::string_view ai_reply_text(const core::json::Value& reply) {
  const core::json::Value* candidate = first_element(&reply, "candidates");
  const core::json::Value* content = candidate != nullptr ? candidate->find("content") : nullptr;
  const core::json::Value* part = first_element(content, "parts");
  const core::json::Value* text = part != nullptr ? part->find("text") : nullptr;
  if (text == nullptr || !text->is_string()) return {};
  return text->as_string();
}

std::string ai_model_name(const core::json::Value& reply) {
  for (std::string_view key : {"modelUsed", "modelVersion"}) {
    const core::json::Value* name = reply.find(key);
    if (name == nullptr || !name->is_string()) continue;
    const std::string_view trimmed = core::trim_white_space(name->as_string());
    // A name of white space alone counts as missing, and the next key is tried.
    if (!trimmed.empty()) return std::string(trimmed);
  }
  return "photo-analysis";
}

}  // namespace solvaro::media::ai
