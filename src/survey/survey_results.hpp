// Answers of the survey commands that list surveys, read the catalogues and
// preview an edit, written as every command result is: members in
// declaration order, all present, null for an absent value or a number that
// is not finite. A plan point is written [x, y] in plan metres.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/record.hpp"
#include "planfold/codec/records.hpp"
#include "planfold/display.hpp"
#include "planfold/hit.hpp"
#include "planfold/model.hpp"

namespace solvaro::survey {

using PlanPoint = std::pair<double, double>;

// Keeps the values unrounded and in x, y order: x 1.5 and y 2 give the pair {1.5, 2}.
inline PlanPoint plan_point(const planfold::Point& p) {
  return {p.x, p.y};
}

// The answer of `survey_next_wall_preview`: where the next wall would run.
using NextWallPreview = std::optional<std::pair<PlanPoint, PlanPoint>>;

// Mixes two units: the ring is in plan metres as doubles, the lengths in whole millimetres.
// Nothing here forces the two lists to the same size.
struct SlidePreview {
  std::vector<PlanPoint> ring;
  std::vector<std::int64_t> lengths_mm;
};

// Answered by create_survey and list_surveys and also used as the summary part of a loaded row.
// After a save, save_and_view refreshes the two counts and `updated_at`; the other members keep
// their loaded values.
struct SurveySummary {
  std::string id;
  std::string name;
  // The number of journal entries, not of operations sent. A batch of six in which two change
  // nothing adds four.
  std::int64_t op_count = 0;
  std::int64_t room_count = 0;
  // set_survey_status accepts "draft" and "complete"; an edit needs exactly "draft".
  std::string status;
  std::optional<std::string> job_id;  // none: the survey belongs to no job
  // Text taken from the database object's now(), as `updated_at` is.
  std::string created_at;
  std::string updated_at;
};

struct ArchetypeInfo {
  std::string id;
  std::string label;
  bool is_flat = false;
  std::string attachment;
};

// Sizes are whole millimetres. A member the filler forgets is sent as 0 or false, which a reader
// cannot tell from a real value.
struct FixtureKindInfo {
  std::string id;
  std::string title;
  std::int64_t width_mm = 0;
  std::int64_t depth_mm = 0;
  std::int64_t height_mm = 0;
  std::int64_t elevation_mm = 0;
  bool kitchen = false;
};

// Carries the engine's own Roof and Layer values next to the descriptive texts, so a change to
// those types also changes this answer.
struct RoofTemplateInfo {
  std::string id;
  std::string label;
  std::string era;
  std::string region;
  std::string identify;
  std::string caution;
  planfold::Roof roof;
  std::vector<planfold::Layer> ceiling_layers;
};

// The thickness is stored apart from the layers and nothing here compares it with them, so whoever
// fills the record must keep the two in agreement.
struct WallTemplateInfo {
  std::string id;
  std::string label;
  std::string era;
  std::string region;
  std::string identify;
  std::string caution;
  std::int64_t thickness_mm = 0;
  std::vector<planfold::Layer> layers;
};

// The unnamed pointer only selects the overload by its type and is never read, so a null pointer
// will do.
constexpr auto json_record(const SlidePreview*) {
  using core::json::field;
  // Each key is a string written beside its member pointer. Renaming the member leaves the key as
  // it was, while changing the string changes what the reader receives.
  return core::json::record<SlidePreview>("SlidePreview", field("ring", &SlidePreview::ring),
                                          field("lengths_mm", &SlidePreview::lengths_mm));
}

constexpr auto json_record(const SurveySummary*) {
  using core::json::field;
  // A member added to the struct but not to this list still compiles and is simply not written.
  // The fields follow the declaration order, and a new one should go in the same place in both.
  return core::json::record<SurveySummary>(
      "SurveySummary", field("id", &SurveySummary::id), field("name", &SurveySummary::name),
      field("op_count", &SurveySummary::op_count), field("room_count", &SurveySummary::room_count),
      field("status", &SurveySummary::status), field("job_id", &SurveySummary::job_id),
      field("created_at", &SurveySummary::created_at), field("updated_at", &SurveySummary::updated_at));
}

constexpr auto json_record(const ArchetypeInfo*) {
  using core::json::field;
  return core::json::record<ArchetypeInfo>(
      "ArchetypeInfo", field("id", &ArchetypeInfo::id), field("label", &ArchetypeInfo::label),
      field("is_flat", &ArchetypeInfo::is_flat), field("attachment", &ArchetypeInfo::attachment));
}

constexpr auto json_record(const RoofTemplateInfo*) {
  using core::json::field;
  // `roof` and `ceiling_layers` are nested values, so writing this record also relies on the
  // written forms of Roof and Layer.
  return core::json::record<RoofTemplateInfo>(
      "RoofTemplateInfo", field("id", &RoofTemplateInfo::id), field("label", &RoofTemplateInfo::label),
      field("era", &RoofTemplateInfo::era), field("region", &RoofTemplateInfo::region),
      field("identify", &RoofTemplateInfo::identify), field("caution", &RoofTemplateInfo::caution),
      field("roof", &RoofTemplateInfo::roof), field("ceiling_layers", &RoofTemplateInfo::ceiling_layers));
}

constexpr auto json_record(const WallTemplateInfo*) {
  using core::json::field;
  return core::json::record<WallTemplateInfo>(
      "WallTemplateInfo", field("id", &WallTemplateInfo::id), field("label", &WallTemplateInfo::label),
      field("era", &WallTemplateInfo::era), field("region", &WallTemplateInfo::region),
      field("identify", &WallTemplateInfo::identify), field("caution", &WallTemplateInfo::caution),
      field("thickness_mm", &WallTemplateInfo::thickness_mm), field("layers", &WallTemplateInfo::layers));
}

constexpr auto json_record(const FixtureKindInfo*) {
  using core::json::field;
  // The key is "title" here, where the archetype, roof and wall records use "label".
  return core::json::record<FixtureKindInfo>(
      "FixtureKindInfo", field("id", &FixtureKindInfo::id), field("title", &FixtureKindInfo::title),
      field("width_mm", &FixtureKindInfo::width_mm), field("depth_mm", &FixtureKindInfo::depth_mm),
      field("height_mm", &FixtureKindInfo::height_mm), field("elevation_mm", &FixtureKindInfo::elevation_mm),
      field("kitchen", &FixtureKindInfo::kitchen));
}

}  // namespace solvaro::survey

namespace planfold {

// The answer of `survey_hit_wall` is the engine's own record.
constexpr auto json_record(const WallHit*) {
  using core::json::field;
  // This overload sits in planfold because argument-dependent lookup on a WallHit pointer searches
  // the namespace of WallHit, not solvaro::survey.
  return core::json::record<WallHit>(
      "WallHit", field("room_id", &WallHit::room_id), field("wall_idx", &WallHit::wall_idx),
      field("along_mm", &WallHit::along_mm), field("wall_length_mm", &WallHit::wall_length_mm),
      field("off_mm", &WallHit::off_mm));
}

}  // namespace planfold
