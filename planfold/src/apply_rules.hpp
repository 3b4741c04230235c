// The per-operation rules behind apply_op, one overload per operation. Each
// makes every check before its first change and answers false, untouched,
// when a check fails. Shared by the apply_*.cpp files only.
#pragma once

#include "planfold/in_range.hpp"
#include "planfold/model.hpp"
#include "planfold/ops.hpp"

namespace planfold::rules {

// The operation's static type alone picks the overload, so a caller holding one of several
// possible operations must first get at the concrete type. The model is taken by non-const
// reference and changed in place, while the operation is read only. The bool carries no reason for
// a refusal, so a caller that wants to explain one has to work it out from the model and the
// operation.
bool apply_rule(SurveyModel& model, const op::StartRoom& op);
bool apply_rule(SurveyModel& model, const op::SetName& op);
bool apply_rule(SurveyModel& model, const op::SetCeilingHeight& op);
bool apply_rule(SurveyModel& model, const op::AddWall& op);
bool apply_rule(SurveyModel& model, const op::SetWallLength& op);
bool apply_rule(SurveyModel& model, const op::SetWallTurn& op);
bool apply_rule(SurveyModel& model, const op::DeleteWall& op);
bool apply_rule(SurveyModel& model, const op::CloseRing& op);
bool apply_rule(SurveyModel& model, const op::AddOpening& op);
// Offset, width, heights and style come as separate operations, so each is judged alone against
// the model as the previous one left it. When an edit needs two of them and the second answers
// false, the first stays applied: a rule leaves the model untouched only by its own operation.
bool apply_rule(SurveyModel& model, const op::SetOpeningOffset& op);
bool apply_rule(SurveyModel& model, const op::SetOpeningWidth& op);
bool apply_rule(SurveyModel& model, const op::SetOpeningHeights& op);
bool apply_rule(SurveyModel& model, const op::SetOpeningStyle& op);
bool apply_rule(SurveyModel& model, const op::DeleteOpening& op);
bool apply_rule(SurveyModel& model, const op::AddEmitter& op);
bool apply_rule(SurveyModel& model, const op::SetEmitterOffset& op);
bool apply_rule(SurveyModel& model, const op::SetEmitterSize& op);
bool apply_rule(SurveyModel& model, const op::DeleteEmitter& op);
bool apply_rule(SurveyModel& model, const op::SetRoomType& op);
bool apply_rule(SurveyModel& model, const op::SetWallThickness& op);
bool apply_rule(SurveyModel& model, const op::SetEdgeThickness& op);
bool apply_rule(SurveyModel& model, const op::SetWallAdjacency& op);
bool apply_rule(SurveyModel& model, const op::PlaceRoom& op);
bool apply_rule(SurveyModel& model, const op::SetRoomStorey& op);
bool apply_rule(SurveyModel& model, const op::SetFloorBuildup& op);
bool apply_rule(SurveyModel& model, const op::SetBuildingPart& op);
bool apply_rule(SurveyModel& model, const op::AddWallFeature& op);
bool apply_rule(SurveyModel& model, const op::DeleteWallFeature& op);
bool apply_rule(SurveyModel& model, const op::SetCill& op);
bool apply_rule(SurveyModel& model, const op::SetFrameSetback& op);
bool apply_rule(SurveyModel& model, const op::SetFloorType& op);
bool apply_rule(SurveyModel& model, const op::SetWallLayers& op);
bool apply_rule(SurveyModel& model, const op::SetCeilingAdjacency& op);
bool apply_rule(SurveyModel& model, const op::SetCeilingLayers& op);
bool apply_rule(SurveyModel& model, const op::SetCeilingShape& op);
bool apply_rule(SurveyModel& model, const op::AddCeilingOpening& op);
bool apply_rule(SurveyModel& model, const op::DeleteCeilingOpening& op);
bool apply_rule(SurveyModel& model, const op::SetRoof& op);
bool apply_rule(SurveyModel& model, const op::AttachPhoto& op);
bool apply_rule(SurveyModel& model, const op::AttachNote& op);
bool apply_rule(SurveyModel& model, const op::SetHeatDesign& op);
bool apply_rule(SurveyModel& model, const op::SetRoomHeat& op);
bool apply_rule(SurveyModel& model, const op::SetUValue& op);
bool apply_rule(SurveyModel& model, const op::AddFixture& op);
bool apply_rule(SurveyModel& model, const op::AddFixtureRun& op);
bool apply_rule(SurveyModel& model, const op::SetFixtureBox& op);
bool apply_rule(SurveyModel& model, const op::SetFixtureHeight& op);
bool apply_rule(SurveyModel& model, const op::SetFixtureElevation& op);
bool apply_rule(SurveyModel& model, const op::SetFixtureKind& op);
bool apply_rule(SurveyModel& model, const op::SetFixtureName& op);
// A new operation needs a declaration here and a definition in this namespace with exactly the
// same parameter types. A definition whose types differ compiles as another overload and leaves
// the declared one undefined, which shows up only at link time, once something calls it.
bool apply_rule(SurveyModel& model, const op::DeleteFixture& op);

}  // namespace planfold::rules
