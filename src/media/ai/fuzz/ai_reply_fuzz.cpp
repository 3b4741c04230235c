// Any model answer through the JSON finder and every profile's parser: no
// crash, the JSON found lies inside the answer, the answer is kept whole, a
// failure is a result with its error, and kept boxes have four numbers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "solvaro/media/ai/reply_parsing.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace solvaro::media::ai;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  if (auto json = extract_json_text(reply)) {
    if (json->data() < reply.data() || json->data() + json->size() > reply.data() + reply.size()) std::abort();
  }
  for (std::string_view profile : {"combined", "segmentation", "auto_classify", "text_extraction", "object_detection",
                                   "scene_description", "other"}) {
    std::ostringstream lines;
    const solvaro::AnalysisResult result = parse_analysis_reply(profile, reply, 1u, 2u, lines);
    if (result.raw_response != reply || result.profile != profile) std::abort();
    if (!result.success && !result.error) std::abort();
    for (const auto& detection : result.detected_objects.value_or(std::vector<solvaro::DetectedObject>{})) {
      if (detection.box_2d.size() != 4) std::abort();
    }
    for (const auto& segment : result.segmented_objects.value_or(std::vector<solvaro::SegmentedObject>{})) {
      if (segment.box_2d.size() != 4) std::abort();
    }
  }
  return 0;
}
