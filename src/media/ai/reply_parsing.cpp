/*
 * Turns a model's answer text into an AnalysisResult. parse_analysis_reply cuts out a JSON
 * candidate, looks the profile up in kReaders, parses the candidate and passes the value on to the
 * code for that profile, which fills the matching fields of the result. The helpers take null
 * pointers and wrong kinds and answer with a default or nothing, so one odd element does not spoil
 * the rest. Detections go through kept_detection first and dedupe_detections second, so boxes
 * filled in by the first step are compared by the second. No state is kept between calls.
 */
#include "solvaro/media/ai/reply_parsing.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "core/base/utf8.hpp"
#include "core/json/reader.hpp"
#include "core/json/writer.hpp"

namespace solvaro::media::ai {
namespace {

using core::json::Value;

constexpr std::string_view kFence = "```";
constexpr std::string_view kTaggedFence = "```json";
// The order is the one dedupe_detections reads: elements 0 and 2 bound the height, 1 and 3 the
// width.
const std::vector<std::int32_t> kWholeImage{0, 0, 1000, 1000};

// The text from the first `open` through the bracket that closes it.
std::optional<std::string_view> balanced(std::string_view text, char open, char close) {
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  // Depth counts the asked bracket kind alone and skips those inside strings: in x {"a":"}"} y the
  // quoted brace is ignored and the result is {"a":"}"}. Whether the span is valid JSON is left to
  // the parser.
  int depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      // The character after a backslash is consumed here, so an escaped quote does not end the
      // string and an escaped backslash does not escape what follows it.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == open) {
      // The scan starts on an opening bracket, so depth is at least 1 before the first decrement
      // and cannot go below zero.
      ++depth;
    } else if (c == close && --depth == 0) {
      return text.substr(start, i - start + 1);
    }
  }
  // The text ended before the bracket closed, as in a reply that was cut off.
  return std::nullopt;
}

// Keeps the value modulo 2^32: 4294967297 becomes 1, and the bits of -5 come back as -5.
std::int32_t low_bits(std::uint64_t n) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(n)); }

// The kind is tested before as_u64 is called. Numbers held as floating point fail here, even those
// without a fraction.
bool in_i64(const Value& n) {
  return n.kind() == core::json::Kind::i64 ||
         (n.kind() == core::json::Kind::u64 && n.as_u64() <= std::uint64_t{std::numeric_limits<std::int64_t>::max()});
}

// Call it after in_i64 has passed: whatever is not i64 is read as u64. A negative number keeps its
// two's complement bits for low_bits.
std::uint64_t whole_bits(const Value& n) {
  return n.kind() == core::json::Kind::i64 ? static_cast<std::uint64_t>(n.as_i64()) : n.as_u64();
}

// Converting NaN or an out-of-range double to an integer is undefined, so both are dealt with
// before the cast. 12.9 gives 12, -12.9 gives -12, and 3e10 gives 2147483647.
std::int32_t clamped(double d) {
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(d)) return 0;
  return static_cast<std::int32_t>(std::trunc(std::clamp(d, lo, hi)));
}

// Null and non-arrays give an empty list, so a find result can be passed straight in. Elements
// that are not strings are dropped: ["a", 3, "b"] gives a and b.
std::vector<std::string> strings_of(const Value* list) {
  std::vector<std::string> out;
  if (list == nullptr || !list->is_array()) return out;
  for (const Value& v : list->as_array()) {
    if (v.is_string()) out.emplace_back(v.as_string());
  }
  return out;
}

// A missing key and a value of another kind look the same to the caller: none.
std::optional<std::string> string_member(const Value& value, std::string_view key) {
  const Value* found = value.find(key);
  if (found == nullptr || !found->is_string()) return std::nullopt;
  return std::string(found->as_string());
}

// The first of `keys` the value has, whatever its kind.
const Value* first_present(const Value& value, std::initializer_list<std::string_view> keys) {
  // The order of the keys is their preference. A present key of the wrong kind still wins:
  // {"label": 5, "name": "door"} yields the 5, which label_of then turns into "unknown".
  for (std::string_view key : keys) {
    if (const Value* found = value.find(key)) return found;
  }
  return nullptr;
}

// kept_detection compares against this same "unknown", so the two must change together. An empty
// string is passed through as it is.
std::string label_of(const Value* label) {
  return label != nullptr && label->is_string() ? std::string(label->as_string()) : std::string("unknown");
}

// The range is not checked: 95 is kept as 95.0, neither scaled nor refused.
std::optional<double> confidence_of(const Value* confidence) {
  if (confidence == nullptr || !confidence->is_number()) return std::nullopt;
  return confidence->to_f64();
}

// Four numbers keep the box; a meaningful label without one gets the whole image.
std::optional<DetectedObject> kept_detection(DetectedObject detection) {
  // A full box is kept even under the label "unknown". A partial one is replaced whole, not
  // padded: "door" with [1, 2, 3] gets the whole image, while "unknown" with the same box is
  // dropped.
  if (detection.box_2d.size() == 4) return detection;
  if (detection.label.empty() || detection.label == "unknown") return std::nullopt;
  detection.box_2d = kWholeImage;
  return detection;
}

std::string box_text(const std::vector<std::int32_t>& box) {
  return fmt::format("[{}]", fmt::join(box, ", "));
}

std::string quoted(std::string_view text) {
  std::string out;
  core::json::append_string(out, text);
  return out;
}

void read_combined(const Value& value, AnalysisResult& result, std::ostream& out) {
  if (const Value* scene = value.find("scene")) {
    result.caption = string_member(*scene, "caption");
    // The array test is repeated here because strings_of would turn missing tags into an empty
    // list, and the result could no longer tell "no tags given" from "none found".
    if (const Value* tags = scene->find("tags"); tags != nullptr && tags->is_array()) {
      result.suggested_tags = strings_of(tags);
    }
  }
  if (const Value* objects = value.find("objects"); objects != nullptr && objects->is_array()) {
    std::vector<DetectedObject> kept;
    for (const Value& element : objects->as_array()) {
      const Value* box = element.find("box_2d");
      // An element with neither label nor box arrives as "unknown" with an empty box, which
      // kept_detection drops.
      auto detection = kept_detection(DetectedObject{.label = label_of(element.find("label")),
                                                     .confidence = confidence_of(element.find("confidence")),
                                                     .box_2d = box != nullptr ? detection_box(*box)
                                                                              : std::vector<std::int32_t>{}});
      if (detection) kept.push_back(*std::move(detection));
    }
    result.detected_objects = dedupe_detections(std::move(kept), out);
  }
  if (const Value* quality = value.find("quality")) {
    const Value* acceptable = quality->find("acceptable");
    // Only a boolean false rejects the photo; a missing value or the string "false" counts as
    // acceptable.
    result.quality_assessment = QualityAssessment{
        .is_acceptable = acceptable != nullptr && acceptable->is_bool() ? acceptable->as_bool() : true,
        .issues = strings_of(quality->find("issues")),
        .reason = string_member(*quality, "reason").value_or("")};
  }
}

void read_segmentation(const Value& value, AnalysisResult& result) {
  const Value* list = value.find("segments");
  // The list may also be the top-level value itself. A `segments` key that is present but not an
  // array is not replaced by this fallback.
  if (list == nullptr && value.is_array()) list = &value;
  if (list == nullptr || !list->is_array()) return;
  std::vector<SegmentedObject> segments;
  for (const Value& element : list->as_array()) {
    const Value* box = element.find("box_2d");
    SegmentedObject segment{.label = label_of(element.find("label")),
                            .box_2d = box != nullptr ? segment_box(*box) : std::vector<std::int32_t>{},
                            .mask = string_member(element, "mask")};
    // Segments get no whole-image fallback. [1.5, 2, 3, 4] loses its fraction in segment_box, is
    // left with three numbers and is dropped here.
    if (segment.box_2d.size() == 4) segments.push_back(std::move(segment));
  }
  result.segmented_objects = std::move(segments);
}

void read_object_detection(const Value& value, AnalysisResult& result, std::ostream& out) {
  out << "📦 Parsed object detection JSON: " << core::json::to_text(value) << '\n';
  const Value* list = first_present(value, {"objects", "detected_objects", "items"});
  // A top-level array is tried when none of the keys is found; an object without them then fails
  // the array test below.
  if (list == nullptr) list = &value;
  if (!list->is_array()) {
    out << "⚠️ No objects array found in response\n";
    result.error = "No objects array found in JSON response";
    return;
  }
  out << "📦 Found " << list->as_array().size() << " objects in array\n";
  std::vector<DetectedObject> kept;
  std::size_t index = 0;
  for (const Value& element : list->as_array()) {
    const Value* box = first_present(element, {"box_2d", "bounding_box", "boundingBox", "box", "bbox"});
    DetectedObject detection{.label = label_of(first_present(element, {"label", "name", "object", "class"})),
                             .confidence = confidence_of(first_present(element, {"confidence", "score"})),
                             .box_2d = box != nullptr && box->is_array() ? detection_box(*box)
                                                                         : std::vector<std::int32_t>{}};
    // Logged before the move below empties the detection. The index counts dropped elements too,
    // so it matches the position in the reply, and a missing box shows as [] because the
    // whole-image box is not yet filled in.
    out << "📦 Object " << index++ << ": label=" << detection.label << ", box_2d=" << box_text(detection.box_2d)
        << '\n';
    if (auto k = kept_detection(std::move(detection))) kept.push_back(*std::move(k));
  }
  out << "📦 Total detected objects before dedup: " << kept.size() << '\n';
  auto deduped = dedupe_detections(std::move(kept), out);
  out << "📦 Total detected objects after dedup: " << deduped.size() << '\n';
  result.detected_objects = std::move(deduped);
}

void read_scene(const Value& value, AnalysisResult& result, std::ostream& out) {
  out << "📝 Parsed scene description: " << core::json::to_text(value) << '\n';
  // Caption and tags sit at the top level here; a combined reply has the same pair under `scene`.
  result.caption = string_member(value, "caption");
  if (const Value* tags = value.find("tags"); tags != nullptr && tags->is_array()) {
    result.suggested_tags = strings_of(tags);
  }
  out << "📝 Extracted caption: " << (result.caption ? "Some(" + quoted(*result.caption) + ")" : "None") << '\n';
  out << "📝 Extracted tags: ";
  if (result.suggested_tags) {
    // Tags are quoted one by one before joining, so a comma inside a tag stays distinguishable
    // from the separator: Some(["a, b", "c"]) holds two tags.
    std::vector<std::string> shown;
    for (const auto& tag : *result.suggested_tags) shown.push_back(quoted(tag));
    out << "Some([" << fmt::format("{}", fmt::join(shown, ", ")) << "])";
  } else {
    out << "None";
  }
  out << '\n';
}

// How a failed parse is worded for a profile; with failure_names_json set, the JSON candidate is
// appended to the text and also logged.
struct ProfileReader {
  std::string_view name;
  std::string_view failure;
  bool failure_names_json;
};

// A row here lets a profile's JSON be parsed, but the reading code is picked by the if chain in
// parse_analysis_reply. That chain ends in read_scene, so a new row without its own branch would
// be read as a scene description.
constexpr ProfileReader kReaders[] = {
    {"combined", "Failed to parse combined analysis JSON", false},
    {"segmentation", "Failed to parse segmentation JSON", false},
    {"auto_classify", "Failed to parse classification JSON", false},
    {"object_detection", "Failed to parse object detection JSON: ", true},
    {"scene_description", "Failed to parse scene description JSON: ", true},
};

}  // namespace

std::optional<std::string_view> extract_json_text(std::string_view text) {
  // A tagged fence is preferred even when an untagged one comes earlier in the text. Without a
  // closing fence the search falls through to the next way.
  if (const std::size_t tag = text.find(kTaggedFence); tag != std::string_view::npos) {
    const std::size_t from = tag + kTaggedFence.size();
    if (const std::size_t close = text.find(kFence, from); close != std::string_view::npos) {
      return core::trim_white_space(text.substr(from, close - from));
    }
  }
  if (const std::size_t fence = text.find(kFence); fence != std::string_view::npos) {
    std::size_t from = fence + kFence.size();
    // Skips the rest of the opening line, such as a language name: for a fence followed by js, a
    // newline, {}, a newline and a closing fence, the result after trimming is {}.
    if (const std::size_t line = text.find('\n', from); line != std::string_view::npos) from = line + 1;
    if (const std::size_t close = text.find(kFence, from); close != std::string_view::npos) {
      return core::trim_white_space(text.substr(from, close - from));
    }
  }
  // The array search runs only when there is no opening brace or the first one is never closed.
  if (auto object = balanced(text, '{', '}')) return object;
  return balanced(text, '[', ']');
}

std::vector<std::int32_t> detection_box(const Value& list) {
  std::vector<std::int32_t> box;
  if (!list.is_array()) return box;
  for (const Value& n : list.as_array()) {
    // Skipped, not replaced by zero: [1, "x", 3, 4] gives three numbers, and callers see from the
    // size that the box is incomplete.
    if (!n.is_number()) continue;
    // The two ways differ for large numbers: 4294967297 wraps to 1, while 10000000000000000000 is
    // beyond the signed 64-bit range and clamps to 2147483647.
    box.push_back(in_i64(n) ? low_bits(whole_bits(n)) : clamped(n.to_f64()));
  }
  return box;
}

std::vector<std::int32_t> segment_box(const Value& list) {
  std::vector<std::int32_t> box;
  if (!list.is_array()) return box;
  for (const Value& n : list.as_array()) {
    // in_i64 looks at the kind itself, so strings and fractions are dropped without a separate
    // number test.
    if (in_i64(n)) box.push_back(low_bits(whole_bits(n)));
  }
  return box;
}

// Each detection is compared with those kept so far, so the order of the input decides which one
// survives; confidence plays no part. If A overlaps B and B overlaps C, but A does not overlap C
// enough, B goes and both A and C stay.
std::vector<DetectedObject> dedupe_detections(std::vector<DetectedObject> detections, std::ostream& out) {
  const std::size_t before = detections.size();
  std::vector<DetectedObject> kept;
  kept.reserve(before);
  for (auto& detection : detections) {
    bool duplicate = false;
    if (detection.box_2d.size() == 4) {
      const auto& b = detection.box_2d;
      for (const auto& k : kept) {
        if (k.box_2d.size() != 4 || k.label != detection.label) continue;
        const auto& a = k.box_2d;
        // Sides in 64 bits, areas in 128: boxes far outside 0 to 1000 cannot overflow.
        using Area = __int128;
        const std::int64_t height = std::int64_t{std::min(a[2], b[2])} - std::max(a[0], b[0]);
        const std::int64_t width = std::int64_t{std::min(a[3], b[3])} - std::max(a[1], b[1]);
        // Both sides are tested before multiplying, because two negative sides would give a
        // positive area for boxes that do not touch.
        if (height <= 0 || width <= 0) continue;
        const Area intersection = Area{height} * width;
        const Area area_a = Area{std::int64_t{a[2]} - a[0]} * (std::int64_t{a[3]} - a[1]);
        const Area area_b = Area{std::int64_t{b[2]} - b[0]} * (std::int64_t{b[3]} - b[1]);
        const Area united = area_a + area_b - intersection;
        // [0, 0, 100, 100] and [0, 0, 100, 80] share 8000 of a union of 10000, which is 0.8 and a
        // duplicate. With 70 as the last number the ratio is exactly the limit, and both stay.
        if (united > 0 && static_cast<double>(intersection) / static_cast<double>(united) > 0.7) {
          duplicate = true;
          break;
        }
      }
    }
    if (!duplicate) kept.push_back(std::move(detection));
  }
  out << "📦 Deduplication: " << before << " -> " << kept.size() << " objects\n";
  return kept;
}

AnalysisResult parse_analysis_reply(std::string_view profile, std::string_view reply,
                                    std::optional<std::uint32_t> width, std::optional<std::uint32_t> height,
                                    std::ostream& out) {
  AnalysisResult result{.profile = std::string(profile),
                        .success = true,
                        .image_width = width,
                        .image_height = height,
                        .raw_response = std::string(reply)};
  // Decided before the JSON search, so extracted text that happens to contain braces is kept
  // whole.
  if (profile == "text_extraction") {
    result.extracted_text = std::string(reply);
    return result;
  }
  const auto json = extract_json_text(reply);
  if (!json) {
    result.success = false;
    result.error = "No JSON found in response";
    result.extracted_text = std::string(reply);
    return result;
  }
  out << "📝 Extracted JSON: " << *json << '\n';

  const ProfileReader* reader = nullptr;
  for (const ProfileReader& r : kReaders) {
    if (r.name == profile) reader = &r;
  }
  // An unlisted profile succeeds with the whole reply as its text. The candidate had to be found
  // but is not parsed, so it need not be valid JSON.
  if (reader == nullptr) {
    result.extracted_text = std::string(reply);
    return result;
  }
  if (profile == "scene_description") out << "📝 Scene description JSON to parse: " << *json << '\n';
  auto value = core::json::parse(*json);
  if (!value) {
    if (reader->failure_names_json) out << "⚠️ " << reader->failure << *json << '\n';
    result.success = false;
    // For the candidate {oops}, object_detection reports "Failed to parse object detection JSON:
    // {oops}", while combined reports its fixed text alone.
    result.error = std::string(reader->failure) + (reader->failure_names_json ? std::string(*json) : "");
    return result;
  }
  if (profile == "combined") {
    read_combined(*value, result, out);
  } else if (profile == "segmentation") {
    read_segmentation(*value, result);
  } else if (profile == "auto_classify") {
    // The answer has its own names: its `reason` is stored as the caption.
    result.suggested_file_type = string_member(*value, "file_type");
    result.caption = string_member(*value, "reason");
  } else if (profile == "object_detection") {
    read_object_detection(*value, result, out);
  } else {
    read_scene(*value, result, out);
  }
  return result;
}

}  // namespace solvaro::media::ai
