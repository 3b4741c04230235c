// One stored AI analysis of a media file as its media_analysis row holds it:
// the analysis result stays the compact JSON text it was stored as. The
// media layer turns it into a MediaAnalysis (a text that does not read as an
// analysis result gives the empty result).
#pragma once

#include <string>

namespace solvaro {

struct MediaAnalysisRow {
  std::string id;
  std::string media_file_id;
  std::string profile;
  std::string analysis_data;  // compact JSON of the analysis result
  std::string created_at;
  std::string updated_at;

  friend bool operator==(const MediaAnalysisRow&, const MediaAnalysisRow&) = default;
};

}  // namespace solvaro
