// One request for the AI model in the generateContent form, and the proxy
// envelope {"body": …, "model": "photo-analysis"} it travels in. The envelope
// is written straight as text, members in ascending key order: a stored
// photo's bytes are base64-encoded straight into it, and no image is ever
// held in a JSON tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "solvaro/media/ai/analysis_prompt.hpp"

namespace solvaro::media::ai {

struct InlineImage {
  std::string mime_type;
  // Base64 text as the page sent it (sent as it is), or the bytes to encode.
  std::variant<std::string, std::vector<std::uint8_t>> data;
};

struct GenerationConfig {
  int max_output_tokens = 4096;
  double temperature = 0.2;
  bool json_reply = false;
  std::optional<std::string> response_schema;  // compact JSON
  bool disable_thinking = false;
};

struct ModelRequest {
  std::optional<InlineImage> image;  // the part before the text
  std::string prompt;
  GenerationConfig config;
};

// The analysis request of a profile's prompt: 4096 tokens at 0.2.
ModelRequest build_analysis_request(const AnalysisPrompt& prompt, InlineImage image);

// The verification request: 2048 tokens at 0.2, always a JSON reply with its schema.
ModelRequest build_verification_request(std::string prompt, std::string schema, InlineImage image);

// The connection test: one text part, 10 tokens at 0.1.
ModelRequest connection_test_request();

// The body alone, as compact JSON text.
std::string model_request_body(const ModelRequest& request);

// The envelope's text: {"body":<body>,"model":"photo-analysis"}.
std::string ai_proxy_envelope(const ModelRequest& request);

}  // namespace solvaro::media::ai
