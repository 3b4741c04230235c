/*
 * Builds requests for the model and writes them out as JSON text. The builders fill a
 * ModelRequest, taking over the image by move; one shared writer then produces the body, either
 * alone or wrapped in the proxy's envelope. The output buffer is reserved from an estimate first,
 * so a large photo seldom forces it to grow and be copied.
 */
#include "solvaro/media/ai/model_request.hpp"

#include <utility>

#include "core/base/base64.hpp"
#include "core/json/writer.hpp"

namespace solvaro::media::ai {
namespace {

// Appends to text already in out, which lets the envelope put the body in place without a second
// copy. Members are written by hand in ascending key order, so a new one must go in at its sorted
// place.
void append_body(std::string& out, const ModelRequest& request) {
  using core::json::append_string;
  out += R"({"contents":[{"parts":[)";
  if (request.image) {
    out += R"({"inline_data":{"data":)";
    // Page text goes through the JSON string writer, since its content is unchecked here. The
    // base64 alphabet needs no escaping, so encoded bytes only get quotes.
    if (const auto* text = std::get_if<std::string>(&request.image->data)) {
      append_string(out, *text);
    } else {
      out += '"';
      core::base64_append(out, std::get<std::vector<std::uint8_t>>(request.image->data), core::kBase64Standard);
      out += '"';
    }
    out += R"(,"mime_type":)";
    append_string(out, request.image->mime_type);
    // The comma can be fixed because the text part always follows.
    out += "}},";
  }
  out += R"({"text":)";
  append_string(out, request.prompt);
  out += R"(}]}],"generationConfig":{"maxOutputTokens":)";
  const GenerationConfig& config = request.config;
  out += std::to_string(config.max_output_tokens);
  if (config.response_schema) {
    out += R"(,"responseJsonSchema":)";
    // Spliced in unquoted and unchecked, so the schema must itself be valid JSON.
    out += *config.response_schema;
  }
  if (config.json_reply) out += R"(,"responseMimeType":"application/json")";
  out += R"(,"temperature":)";
  core::json::append_f64(out, config.temperature);
  if (config.disable_thinking) out += R"(,"thinkingConfig":{"thinkingBudget":0})";
  out += "}}";
}

// An estimate, not a limit: escaping can lengthen the prompt, and the string then simply grows.
// The 256 allows for the fixed member names and numbers.
std::size_t estimated_size(const ModelRequest& request) {
  std::size_t size = 256 + request.prompt.size() + request.config.response_schema.value_or("").size();
  if (request.image) {
    size += request.image->mime_type.size();
    if (const auto* text = std::get_if<std::string>(&request.image->data)) {
      size += text->size();
    } else {
      // Base64 turns 3 bytes into 4 characters, so 12,582,912 bytes need 16,777,216.
      size += core::base64_length(std::get<std::vector<std::uint8_t>>(request.image->data).size(),
                                  core::kBase64Standard);
    }
  }
  return size;
}

}  // namespace

// The schema view is copied into a string, so the request does not depend on the prompt's
// lifetime.
ModelRequest build_analysis_request(const AnalysisPrompt& prompt, InlineImage image) {
  return ModelRequest{
      .image = std::move(image),
      .prompt = prompt.prompt,
      .config = {.json_reply = prompt.json_reply,
                 .response_schema = prompt.response_schema ? std::optional<std::string>(*prompt.response_schema)
                                                           : std::nullopt,
                 .disable_thinking = prompt.disable_thinking}};
}

ModelRequest build_verification_request(std::string prompt, std::string schema, InlineImage image) {
  return ModelRequest{
      .image = std::move(image),
      .prompt = std::move(prompt),
      .config = {.max_output_tokens = 2048, .json_reply = true, .response_schema = std::move(schema)}};
}

ModelRequest connection_test_request() {
  return ModelRequest{.prompt = "Respond with only the word 'OK' to confirm the API is working.",
                      .config = {.max_output_tokens = 10, .temperature = 0.1}};
}

std::string model_request_body(const ModelRequest& request) {
  std::string out;
  out.reserve(estimated_size(request));
  append_body(out, request);
  return out;
}

std::string ai_proxy_envelope(const ModelRequest& request) {
  std::string out;
  // The wrapper around the body takes 34 characters, which the extra 40 covers.
  out.reserve(estimated_size(request) + 40);
  out += R"({"body":)";
  append_body(out, request);
  out += R"(,"model":"photo-analysis"})";
  return out;
}

}  // namespace solvaro::media::ai
