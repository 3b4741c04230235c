/*
 * Turns a survey model into JSON text through its record tables.
 */
#include "planfold/codec/model_json.hpp"

namespace planfold {

std::string model_json(const SurveyModel& model) {
  return core::json::to_text(model);
}

}  // namespace planfold
