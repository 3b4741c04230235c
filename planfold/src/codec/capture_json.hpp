// Laser capture as the page sees it: the words of the capture enumerations,
// the walk-round state (read back with the next shot, so every member may
// be left out), and the outcomes of a shot and of a sheet turn. Variants
// are written with their tag first: "kind" for a shot action, "decision"
// for a turn decision, "why" for a refusal, then their own keys.
#pragma once

#include <array>
#include <string_view>
#include <variant>

#include "core/json/record.hpp"
#include "core/json/shape.hpp"
#include "core/json/words.hpp"
#include "planfold/capture.hpp"
#include "planfold/codec/records.hpp"

namespace planfold {

// The argument of each table function only selects the type by overload and is never read, so it
// has no name. words_in_order gets the word list alone, with no value beside each word, so the
// list has to keep the order of the enumerators.
constexpr auto json_words(const Hand*) {
  return codec_detail::words_in_order<Hand>(hand_words);
}
// A side is written with the hand words.
constexpr auto json_words(const LaserSide*) {
  // Both enumerations draw on hand_words, so a word changed or moved there changes both, and the
  // two must list their enumerators in matching order.
  return codec_detail::words_in_order<LaserSide>(hand_words);
}
constexpr auto json_words(const DetailField*) {
  return codec_detail::words_in_order<DetailField>(detail_field_words);
}
constexpr auto json_words(const FixtureFigure*) {
  return codec_detail::words_in_order<FixtureFigure>(fixture_figure_words);
}
constexpr auto json_words(const HandFrom*) {
  return codec_detail::words_in_order<HandFrom>(hand_from_words);
}
constexpr auto json_words(const LaserCouldNot*) {
  return codec_detail::words_in_order<LaserCouldNot>(laser_could_not_words);
}

constexpr auto json_record(const Pick*) {
  using core::json::field;
  // Neither member is marked defaulted, unlike the members of the walk session below: a pick needs
  // both its wall and its hand.
  return core::json::record<Pick>("Pick", field("wall_idx", &Pick::wall_idx).as<core::json::Usize>(),
                                  field("hand", &Pick::hand));
}

// Every member may be left out; an empty session is a fresh walk.
constexpr auto json_record(const LaserWalkSession*) {
  using core::json::field;
  using W = LaserWalkSession;
  // A member added here needs defaulted() too; without it, a session that lacks the new key would
  // no longer count as complete input.
  return core::json::record<W>(
      "LaserWalkSession", field("last_bearing_deg", &W::last_bearing_deg).defaulted(),
      field("room_side", &W::room_side).defaulted(), field("picked", &W::picked).defaulted(),
      field("chosen_hand", &W::chosen_hand).defaulted());
}

// The tag words of the two variants, in alternative order.
inline constexpr std::array<std::string_view, std::variant_size_v<ShotAction>> shot_action_words{
    "add_wall",       "start_room",     "set_wall_length", "set_ceiling", "fill_field",
    "wall_thickness", "fixture_figure", "run_length",      "refused"};
// The length of both word arrays is tied to their variant. A word too many fails to compile, but a
// word too few compiles and leaves an empty tag for the last alternative, so a new alternative
// needs its word at the same position.
inline constexpr std::array<std::string_view, std::variant_size_v<TurnDecision>> turn_decision_words{
    "from_laser", "picked_over_laser", "from_sheet"};

// The keys are named objects because TaggedCodec takes them by reference as template arguments,
// which needs static storage; a string literal could not stand there.
inline constexpr std::string_view kind_key = "kind";
inline constexpr std::string_view decision_key = "decision";

// A variant as one object: the tag key with the alternative's word, then
// the alternative's own members.
template <const std::string_view& Key, const auto& Words>
struct TaggedCodec {
  // The variant must hold a value, since its index picks the word before visit runs. With index 2
  // in shot_action_words the object starts with "kind":"set_wall_length", and the members of that
  // alternative follow in the same object.
  template <class Variant>
  static void write(core::json::Writer& out, const Variant& v) {
    out.begin_object();
    out.key(Key);
    out.string(Words[v.index()]);
    // The lambda is compiled for each alternative, so one without a record table stops the build
    // here.
    std::visit([&](const auto& alternative) { core::json::write_members(out, alternative); }, v);
    out.end_object();
  }
  // Gets the same key and word list as write, so the described tag words cannot drift from the
  // written ones.
  template <class Variant>
  static core::json::Shape shape(core::json::Shapes& named) {
    return core::json::tagged_shape_of<Variant>(named, Key, Words);
  }
};
using TurnDecisionCodec = TaggedCodec<decision_key, turn_decision_words>;
using ShotActionCodec = TaggedCodec<kind_key, shot_action_words>;

// {"why":word}, with `wall_idx` or `field` for the two reasons that carry one.
struct ShotRefusalCodec {
  // A refusal is one flat struct and not a variant, so the reason decides here which extra member
  // is written. For the other reasons wall_idx and field are dropped, whatever they hold.
  static void write(core::json::Writer& out, const ShotRefusal& refusal) {
    out.begin_object();
    out.key("why");
    // The enumerator's number is the index into the word list, so the enumerators must run from 0
    // without gaps, in the order of the list.
    out.string(shot_refusal_words[static_cast<std::size_t>(refusal.why)]);
    if (refusal.why == ShotRefusalReason::already_reads) {
      out.key("wall_idx");
      out.integer(refusal.wall_idx);
    } else if (refusal.why == ShotRefusalReason::not_a_fixture_figure) {
      out.key("field");
      core::json::write(out, refusal.field);
    }
    out.end_object();
  }
  // Both extra keys are marked as possibly absent, and nothing in the shape ties them to a reason.
  // A new reason with a key of its own needs a branch in write and a field here.
  static core::json::Shape shape(core::json::Shapes& named) {
    using core::json::Shape;
    Shape why{.kind = core::json::ShapeKind::words};
    for (std::string_view word : shot_refusal_words) why.words.emplace_back(word);
    return Shape{.kind = core::json::ShapeKind::object,
                 .fields = {{.name = "why", .shape = std::move(why)},
                            {.name = "wall_idx", .may_be_absent = true, .shape = Shape{.kind = core::json::ShapeKind::number}},
                            {.name = "field", .may_be_absent = true, .shape = core::json::shape_of<FixtureFigure>(named)}}};
  }
};

namespace turn {

constexpr auto json_record(const FromLaser*) {
  using core::json::field;
  // Through TurnDecisionCodec this comes out as
  // {"decision":"from_laser","deg":90,"shot_backwards":false}. The tag is written by the codec, so
  // no table in this namespace lists it.
  return core::json::record<FromLaser>("FromLaser", field("deg", &FromLaser::deg),
                                       field("shot_backwards", &FromLaser::shot_backwards));
}
constexpr auto json_record(const PickedOverLaser*) {
  using core::json::field;
  return core::json::record<PickedOverLaser>("PickedOverLaser", field("deg", &PickedOverLaser::deg),
                                             field("laser_deg", &PickedOverLaser::laser_deg));
}
constexpr auto json_record(const FromSheet*) {
  using core::json::field;
  return core::json::record<FromSheet>("FromSheet", field("deg", &FromSheet::deg),
                                       field("laser_could_not", &FromSheet::laser_could_not));
}

}  // namespace turn

// Found by argument-dependent lookup, so beside the alternatives.
namespace shot {

constexpr auto json_record(const AddWall*) {
  using core::json::field;
  // The turn is both optional and a variant, so its codec is named in full. With no omit_if_none
  // the key stays when there is no turn, unlike gap_line in display_json.hpp.
  return core::json::record<AddWall>(
      "AddWall", field("mm", &AddWall::mm),
      field("turn", &AddWall::turn).as<core::json::OptionalOf<TurnDecisionCodec>>());
}
constexpr auto json_record(const StartRoom*) {
  using core::json::field;
  return core::json::record<StartRoom>("StartRoom", field("mm", &StartRoom::mm));
}
constexpr auto json_record(const SetWallLength*) {
  using core::json::field;
  return core::json::record<SetWallLength>("SetWallLength", field("wall_idx", &SetWallLength::wall_idx),
                                           field("mm", &SetWallLength::mm));
}
constexpr auto json_record(const SetCeiling*) {
  using core::json::field;
  return core::json::record<SetCeiling>("SetCeiling", field("mm", &SetCeiling::mm));
}
constexpr auto json_record(const FillField*) {
  using core::json::field;
  return core::json::record<FillField>("FillField", field("field", &FillField::field),
                                       field("mm", &FillField::mm));
}
constexpr auto json_record(const WallThickness*) {
  using core::json::field;
  return core::json::record<WallThickness>("WallThickness", field("mm", &WallThickness::mm));
}
constexpr auto json_record(const FixtureFigureValue*) {
  using core::json::field;
  using F = FixtureFigureValue;
  // The tag for this alternative is "fixture_figure", taken from the word list; the name given
  // here is only the record's, as FixtureFigure is already the enumeration.
  return core::json::record<F>("FixtureFigureValue", field("field", &F::field), field("mm", &F::mm),
                               field("next", &F::next));
}
constexpr auto json_record(const RunLength*) {
  using core::json::field;
  return core::json::record<RunLength>("RunLength", field("mm", &RunLength::mm));
}
constexpr auto json_record(const Refused*) {
  using core::json::field;
  // The reason nests as an object of its own beside the length, as in
  // {"kind":"refused","mm":1200,"reason":{"why":…}}.
  return core::json::record<Refused>("Refused", field("mm", &Refused::mm),
                                     field("reason", &Refused::reason).as<ShotRefusalCodec>());
}

}  // namespace shot

constexpr auto json_record(const ShotOutcome*) {
  using core::json::field;
  // The action is a variant without a record table, so it must name its codec, while walk is
  // written by the table of its own type.
  return core::json::record<ShotOutcome>("ShotOutcome",
                                         field("action", &ShotOutcome::action).as<ShotActionCodec>(),
                                         field("walk", &ShotOutcome::walk));
}

constexpr auto json_record(const WalkingHand*) {
  using core::json::field;
  return core::json::record<WalkingHand>("WalkingHand", field("hand", &WalkingHand::hand),
                                         field("from", &WalkingHand::from));
}

constexpr auto json_record(const SheetTurnOutcome*) {
  using core::json::field;
  return core::json::record<SheetTurnOutcome>(
      "SheetTurnOutcome", field("walking", &SheetTurnOutcome::walking),
      field("next", &SheetTurnOutcome::next), field("turn_deg", &SheetTurnOutcome::turn_deg));
}

}  // namespace planfold
