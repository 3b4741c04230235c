/*
 * Tells shape_of what JSON form a credential takes.
 */
#include "core/json/secret.hpp"

#include "core/json/shape.hpp"

namespace core::json {

// A string reaches no named record, so nothing is registered.
Shape Codec<core::Secret>::shape(Shapes& /*named*/) { return Shape{.kind = ShapeKind::string}; }

}  // namespace core::json
