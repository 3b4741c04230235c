/*
 * Builds an operation by walking its record description and filling each field through the fill
 * overload for its type. Records recurse through record, and lists and optionals through their
 * element type. Numbers and strings draw on one counter owned by SampleOps, so successive calls to
 * make go on counting instead of repeating values.
 */
#include "sample_ops.hpp"

#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "planfold/codec/op_schema.hpp"

namespace planfold::testing {
namespace {

class Filler {
 public:
  Filler(bool filled, std::uint64_t& k) : filled_(filled), k_(k) {}

  template <std::size_t... I>
  Op make_at(std::size_t which, std::index_sequence<I...>) {
    // An index that matches no alternative returns this default operation.
    Op out;
    ((which == I ? (out = Op(std::in_place_index<I>, record<OpAt<I>>()), 0) : 0), ...);
    return out;
  }

  template <class T>
  T record() {
    T out{};
    std::apply([&](const auto&... each) { (fill(out.*(each.member)), ...); },
               core::json::record_of<T>.fields);
    // The flattened member is not among the record's fields, so it needs its own fill.
    if constexpr (op::is_flattened<T>) fill(out.*op::flattened_in<T>);
    return out;
  }

  void fill(std::string& v) { v = "t" + std::to_string(++k_); }
  void fill(bool& v) { v = true; }
  void fill(double& v) { v = 0.25 + static_cast<double>(++k_); }
  // Stays within 250 to 255, so the cast cannot wrap: a count of 7 gives 251.
  void fill(std::uint8_t& v) { v = static_cast<std::uint8_t>(250 + (++k_ % 6)); }
  void fill(std::int32_t& v) { v = -static_cast<std::int32_t>(++k_); }
  void fill(std::int64_t& v) { v = -1000 * static_cast<std::int64_t>(++k_) - 7; }
  void fill(std::uint64_t& v) { v = 10 + ++k_; }
  void fill(FabricTarget& v) {
    if (filled_)
      v.element = FabricTarget::Opening{++k_, "o" + std::to_string(k_)};
    else
      v.element = FabricTarget::Ceiling{};
  }
  template <class E>
  requires std::is_enum_v<E>
  void fill(E& v) { v = static_cast<E>(core::json::words_of<E>.size() - 1); }
  template <class T>
  void fill(std::optional<T>& v) {
    if (!filled_) return;
    v.emplace();
    fill(*v);
  }
  template <class T>
  void fill(std::vector<T>& v) {
    if (!filled_) return;
    v.resize(2);
    for (T& each : v) fill(each);
  }
  template <class T>
  requires core::json::Record<T>
  void fill(T& v) { v = record<T>(); }

 private:
  bool filled_;
  std::uint64_t& k_;
};

}  // namespace

Op SampleOps::make(std::size_t which) {
  Filler filler(filled_, k_);
  return filler.make_at(which, std::make_index_sequence<op_count>{});
}

}  // namespace planfold::testing
