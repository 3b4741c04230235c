// Whether written JSON fits the shape its codec describes: the page's types
// come from the shape, so a codec writing what its shape does not say would
// let the page read a member that is not there.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "core/json/reader.hpp"
#include "core/json/shape.hpp"

namespace planfold::testing {

// Empty when `value` fits, else where and how it does not.
inline std::string misfit(const core::json::Value& value, const core::json::Shape& shape,
                          const core::json::Shapes& named, const std::string& at = "$") {
  using core::json::ShapeKind;
  // Gives the result of a plain type test: empty when it holds, else the path and what was wanted,
  // as in `$.rooms[0].name: not a string`.
  auto expect = [&](bool fits, std::string_view what) { return fits ? std::string() : at + ": not " + std::string(what); };
  // Used for records and plain objects. It checks both ways: first that the described fields are
  // there and fit, then that no member is written beyond them.
  auto fields_fit = [&](const std::vector<core::json::FieldShape>& fields) -> std::string {
    if (!value.is_object()) return at + ": not an object";
    for (const core::json::FieldShape& field : fields) {
      const core::json::Value* member = value.find(field.name);
      if (member == nullptr) {
        // Only absence is excused here; a member present as null still goes through `misfit` and
        // needs a shape that takes null.
        if (field.may_be_absent) continue;
        return at + "." + field.name + ": missing";
      }
      if (std::string out = misfit(*member, field.shape, named, at + "." + field.name); !out.empty()) return out;
    }
    // The loop above looks up only names it already knows, so an extra key would go unnoticed
    // without this second pass.
    for (const core::json::Member& member : value.as_object()) {
      std::string_view key = member.key.view();
      if (std::none_of(fields.begin(), fields.end(), [&](const auto& f) { return f.name == key; })) {
        return at + "." + std::string(key) + ": not in the shape";
      }
    }
    return {};
  };
  switch (shape.kind) {
    case ShapeKind::string:
      return expect(value.is_string(), "a string");
    case ShapeKind::boolean:
      return expect(value.is_bool(), "a boolean");
    case ShapeKind::number:
      return expect(value.is_number(), "a number");
    case ShapeKind::any:
      return {};
    // Fails whatever the value is, where `any` accepts everything.
    case ShapeKind::unknown:
      return at + ": a shape that says nothing";
    case ShapeKind::null:
      return expect(value.is_null(), "null");
    case ShapeKind::optional:
      return value.is_null() ? std::string() : misfit(value, shape.parts.at(0), named, at);
    case ShapeKind::list:
    case ShapeKind::pair: {
      if (!value.is_array()) return at + ": not a list";
      const auto& items = value.as_array();
      // Has to come before the loop: a one-item array would otherwise pass, and a third item would
      // ask for a part at index 2.
      if (shape.kind == ShapeKind::pair && items.size() != 2) return at + ": not a pair";
      for (std::size_t i = 0; i < items.size(); ++i) {
        const core::json::Shape& part = shape.parts.at(shape.kind == ShapeKind::pair ? i : 0);
        if (std::string out = misfit(items[i], part, named, at + "[" + std::to_string(i) + "]"); !out.empty()) return out;
      }
      return {};
    }
    case ShapeKind::map: {
      if (!value.is_object()) return at + ": not an object";
      // Keys are free in a map; the values are checked, each against the part at index 0.
      for (const core::json::Member& member : value.as_object()) {
        std::string out = misfit(member.value, shape.parts.at(0), named, at + "." + std::string(member.key.view()));
        if (!out.empty()) return out;
      }
      return {};
    }
    case ShapeKind::words:
      // The string test comes first so that `as_string` is reached only when it holds.
      return expect(value.is_string() && std::ranges::find(shape.words, value.as_string()) != shape.words.end(),
                    "one of its words");
    case ShapeKind::record:
      // Records are looked up by name at the point of use. One that contains itself still ends,
      // because its fields are matched one level deeper in the value.
      for (const core::json::RecordShape& record : named.records()) {
        if (record.name == shape.name) return fields_fit(record.fields);
      }
      return at + ": record " + shape.name + " not named";
    case ShapeKind::object:
      return fields_fit(shape.fields);
    case ShapeKind::one_of:
      // The first alternative that fits ends the search. The messages of the others are dropped,
      // so a failure gives the path of the value, not of the member inside it that was wrong.
      for (const core::json::Shape& part : shape.parts) {
        if (misfit(value, part, named, at).empty()) return {};
      }
      return at + ": fits none of its alternatives";
  }
  return at + ": unknown kind";
}

// The text written by codec C for `item`, checked against C's shape.
template <class C, class M>
std::string written_misfit(const M& item) {
  core::json::Writer out;
  C::write(out, item);
  auto value = core::json::parse(out.text());
  if (!value) return "unreadable: " + out.text();
  // `shape_of` has to run before `misfit`, which looks up record names in here.
  core::json::Shapes named;
  core::json::Shape shape = core::json::shape_of<C, M>(named);
  std::string found = misfit(*value, shape, named);
  // The text is added to a failure only, so an empty result still means a fit.
  return found.empty() ? found : found + " in " + out.text();
}

}  // namespace planfold::testing
