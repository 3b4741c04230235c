// A credential as a record field: read from a JSON string and written as
// one, its characters revealed only to the writer of the record (the page's
// copy of the session, say). Nothing between the reader and the writer holds
// it as text.
#pragma once

#include <string>

#include "core/base/secret.hpp"
#include "core/json/record.hpp"

namespace core::json {

struct Shape;
class Shapes;

template <>
struct Codec<core::Secret> {
  template <class S>
  static bool read_plain(S& in, core::Secret& out) {
    if (!detail::next_is(in, Next::string)) return detail::refuse_other(in, "a string");
    std::string text;
    if (!detail::text_into(in, text)) return false;
    out = core::Secret(text);
    return true;
  }
  template <class S>
  static Result<core::Secret> read(S& in) {
    return detail::read_result<core::Secret, Codec>(in);
  }
  static void write(Writer& out, const core::Secret& v) { out.string(v.reveal()); }
  // A string, as the page sees it.
  static Shape shape(Shapes& named);
};

}  // namespace core::json
