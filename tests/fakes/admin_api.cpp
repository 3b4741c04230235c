// The service's administration API: company directory, signed upload
// addresses and the AI proxy. Upload addresses and the proxy need a live ID
// token of a known project, the exact envelope and a known phase word.
#include "services.hpp"

namespace fakes {

namespace {

FakeReply error(int status, std::string_view message) { return FakeReply::json(status, {{"error", message}}); }

std::string encode_segment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// What the program must send the model, beyond the envelope: members in
// ascending key order ("body" first), one content whose image parts come
// before its text, and integer token counts.
std::optional<std::string> model_request_fault(const std::string& text, const nlohmann::json& body) {
  if (!text.starts_with(R"({"body":{)") || !text.ends_with(R"(,"model":"photo-analysis"})")) {
    return "Expected the envelope's members in key order";
  }
  const auto contents = body.value("contents", nlohmann::json());
  if (!contents.is_array() || contents.size() != 1 || !contents[0].contains("parts") ||
      !contents[0]["parts"].is_array() || contents[0]["parts"].empty()) {
    return "Expected one content with parts";
  }
  bool text_seen = false;
  for (const auto& part : contents[0]["parts"]) {
    if (part.contains("text")) {
      text_seen = true;
    } else if (!part.contains("inline_data") || text_seen) {
      return "Expected the image before the text";
    }
  }
  const auto config = body.value("generationConfig", nlohmann::json());
  if (!config.is_object() || !config.value("maxOutputTokens", nlohmann::json()).is_number_integer()) {
    return "Expected an integer maxOutputTokens";
  }
  return std::nullopt;
}

}  // namespace

FakeReply admin_api(World& world, const FakeRequest& request) {
  const bool known = request.path == "/api/solvaro/directory" || request.path == "/api/solvaro/upload-urls" ||
                     request.path == "/api/solvaro/gemini";
  if (!known) return error(404, "Not found");
  if (request.method != "POST") return error(405, "Method not allowed");

  if (request.path == "/api/solvaro/directory") {
    // Nobody is signed in yet: a credential here would be a leak.
    if (request.header("Authorization") || request.header("Cookie")) return error(400, "No credentials expected");
    const auto body = json_object_body(request, {"email"});
    // The exact bytes: one compact member (a JSON content type is checked with the body).
    if (!body || !(*body)["email"].is_string() || request.body != nlohmann::json{{"email", (*body)["email"]}}.dump()) {
      return error(400, "Expected a JSON body {\"email\": string}");
    }
    const auto found = world.directory.find((*body)["email"].get<std::string>());
    return FakeReply::json(200, {{"companies", found == world.directory.end() ? nlohmann::json::array() : found->second},
                                 {"version", 1}});
  }

  const auto token = request.bearer();
  const auto caller = token ? world.verify_id_token(*token) : std::nullopt;
  if (!caller) return error(401, "Unauthorized");

  if (request.path == "/api/solvaro/upload-urls") {
    const auto body = json_object_body(request, {"jobId", "manifestId", "phase"});
    if (!body || body->size() != 3 || !(*body)["jobId"].is_string() || !(*body)["manifestId"].is_string() ||
        !(*body)["phase"].is_string() || (*body)["jobId"].get<std::string>().empty() ||
        (*body)["manifestId"].get<std::string>().empty()) {
      return error(400, "Expected jobId, manifestId and phase");
    }
    const std::string phase = (*body)["phase"].get<std::string>();
    if (phase != "pre_install" && phase != "mid_install" && phase != "post_install") return error(400, "Unknown phase");
    const std::string base = "storage.googleapis.com/" + caller->first->bucket + "/uploads/" +
                             encode_segment((*body)["jobId"].get<std::string>()) + "/" + phase + "/" +
                             encode_segment((*body)["manifestId"].get<std::string>());
    return FakeReply::json(200, {{"imageUrl", sign_upload_url(world, base + ".jpg", "image/jpeg")},
                                 {"sidecarUrl", sign_upload_url(world, base + ".json", "application/json")}});
  }

  // The AI proxy.
  const auto body = json_object_body(request, {"model", "body"});
  if (!body || body->size() != 2 || (*body)["model"] != "photo-analysis" || !(*body)["body"].is_object()) {
    return error(400, "Expected {\"model\": \"photo-analysis\", \"body\": {...}}");
  }
  if (auto fault = model_request_fault(request.body, (*body)["body"])) return error(400, *fault);
  if (!world.gemini_replies.empty()) {
    FakeReply scripted = std::move(world.gemini_replies.front());
    world.gemini_replies.pop_front();
    return scripted;
  }
  return FakeReply::json(200, world.gemini_reply);
}

}  // namespace fakes
