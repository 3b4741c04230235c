// Random survey operations for property tests and benchmarks: mostly
// plausible values near the model's limits, with absurd ones mixed in
// (extreme integers, huge indices, NaN and infinities where a rule checks).
// The operations are built in random_ops.cpp, compiled once for every suite.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "planfold/ops.hpp"

namespace planfold::testing {

class RandomOps {
 public:
  explicit RandomOps(std::uint64_t seed) : rng_(seed) {}

  Op next() { return make(pick(0, static_cast<std::int64_t>(op_count) - 1)); }

  // Operation `which` (its variant index) with random fields.
  Op make(std::int64_t which);

 private:
  std::int64_t pick(std::int64_t lo, std::int64_t hi) {
    return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng_);
  }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  std::string room() {
    static constexpr std::array<const char*, 4> ids{"a", "b", "c", "missing"};
    return ids[static_cast<std::size_t>(chance(95) ? pick(0, 2) : 3)];
  }
  Index idx() {
    if (chance(3)) return std::numeric_limits<Index>::max();
    return static_cast<Index>(pick(0, 5));
  }
  // Mostly within [lo, hi], often on or just past a bound, sometimes absurd.
  std::int64_t mm(std::int64_t lo, std::int64_t hi) {
    static constexpr std::array<std::int64_t, 5> absurd{std::numeric_limits<std::int64_t>::min(),
                                                        std::numeric_limits<std::int64_t>::max(), 0, -1,
                                                        std::numeric_limits<std::int64_t>::max() / 2 + 1};
    const std::int64_t roll = pick(1, 100);
    if (roll <= 70) return pick(lo, hi);
    if (roll <= 90) return std::array{lo - 1, lo, hi, hi + 1}[static_cast<std::size_t>(pick(0, 3))];
    return absurd[static_cast<std::size_t>(pick(0, absurd.size() - 1))];
  }
  // A float for a checked field: in range mostly, else off by a little, NaN or infinite.
  double real(double lo, double hi) {
    const std::int64_t roll = pick(1, 100);
    if (roll <= 80) return lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(rng_);
    if (roll <= 90) return chance(50) ? lo - 0.01 : hi + 0.01;
    if (roll <= 95) return std::numeric_limits<double>::quiet_NaN();
    return chance(50) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  }
  // A float stored without checks: always a number.
  double plain(double lo, double hi) {
    return lo + (hi - lo) * std::uniform_real_distribution<double>(0, 1)(rng_);
  }
  std::string text() {
    static constexpr std::array<const char*, 12> words{
        "",          " ",         "external",  " Party ", "sash", "sliding",
        "opening-1", "emitter-2", "feature-1", "f1",      "f2",   "\u00a0living\u3000"};
    return words[static_cast<std::size_t>(pick(0, words.size() - 1))];
  }
  template <class T>
  std::optional<T> maybe(T value) {
    return chance(25) ? std::nullopt : std::optional<T>(std::move(value));
  }
  std::optional<std::string> element_id(const char* prefix) {
    if (chance(50)) return std::nullopt;
    if (chance(10)) return text();
    return std::string(prefix) + "-" + std::to_string(pick(1, 4));
  }
  double turn() { return chance(60) ? 90.0 : real(-360, 360); }

  Layer layer() { return Layer{text(), mm(1, 600), chance(30), maybe(text()), maybe(plain(0, 1))}; }
  std::vector<Layer> layers() {
    std::vector<Layer> list(static_cast<std::size_t>(pick(0, 3)));
    for (Layer& l : list) l = layer();
    return list;
  }
  Fixture fixture() {
    return Fixture{chance(80) ? "f" + std::to_string(pick(1, 4)) : text(),
                   chance(90) ? "sofa" : text(),
                   maybe(text()),
                   mm(-1'000'000, 1'000'000),
                   mm(-1'000'000, 1'000'000),
                   mm(20, 10'000),
                   mm(20, 10'000),
                   real(-720, 720),
                   maybe(mm(10, 6000)),
                   maybe(mm(0, 6000))};
  }
  template <class E>
  E word_of(std::size_t count) {
    return static_cast<E>(pick(0, static_cast<std::int64_t>(count) - 1));
  }
  FabricTarget target() {
    switch (pick(0, 3)) {
      case 0:
        return {FabricTarget::Wall{idx()}};
      case 1:
        return {FabricTarget::Opening{idx(), element_id("opening")}};
      case 2:
        return {FabricTarget::Ceiling{}};
      default:
        return {FabricTarget::Floor{}};
    }
  }

  std::mt19937_64 rng_;
};

// Two rooms that close as squares, so ring, placement and element rules get
// exercised, then random operations.
std::vector<Op> random_sequence(std::uint64_t seed, std::size_t length);

}  // namespace planfold::testing
