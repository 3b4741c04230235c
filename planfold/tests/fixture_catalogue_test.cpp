/*
 * Checks the table of fixture kinds and the two lookups built on it: the default footprint for a
 * new piece and the label shown for an existing one. Both have a fallback for kinds outside the
 * table, so an unknown kind is not an error.
 */
#include "planfold/fixture_catalogue.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace planfold {
namespace {

TEST(FixtureCatalogue, LooksKindsUpByExactId) {
  // The count and the first and last ids are pinned, so adding or reordering kinds means updating
  // this test. Ids must be unique for a lookup by id to have one answer.
  ASSERT_EQ(fixture_kinds().size(), 26u);
  std::set<std::string_view> ids;
  for (const FixtureKind& kind : fixture_kinds()) EXPECT_TRUE(ids.insert(kind.id).second) << kind.id;
  EXPECT_EQ(fixture_kinds().front().id, "baseunit");
  EXPECT_EQ(fixture_kinds().back().id, "showertray");

  const FixtureKind* storage = find_fixture_kind("storage");
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(storage->title, "Cupboard");
  EXPECT_TRUE(storage->kitchen);
  const FixtureKind* wall_unit = find_fixture_kind("wallunit");
  ASSERT_NE(wall_unit, nullptr);
  EXPECT_EQ(wall_unit->elevation_mm, 1450);
  // Capitals and trailing spaces count, so neither variant of a listed id matches.
  for (const char* unknown : {"Storage", "oven", "storage ", ""}) {
    EXPECT_EQ(find_fixture_kind(unknown), nullptr) << unknown;
  }
}

TEST(FixtureCatalogue, UnlistedKindsDefaultToASixHundredSquare) {
  EXPECT_EQ(default_footprint("sofa").width_mm, 2000);
  EXPECT_EQ(default_footprint("sofa").depth_mm, 900);
  EXPECT_EQ(default_footprint("oven").width_mm, 600);
  EXPECT_EQ(default_footprint("oven").depth_mm, 600);
}

TEST(FixtureTitle, NameThenCatalogueThenCapitalisedKind) {
  struct Case {
    const char* kind;
    std::optional<std::string> name;
    const char* title;
  };
  // A given name wins over the catalogue title, which wins over the kind with its first character
  // in upper case. The last literal is split because a hex escape would otherwise take the letters
  // b, a and d as further digits.
  const Case cases[] = {
      {"storage", "Larder", "Larder"},
      {"storage", std::nullopt, "Cupboard"},
      {"oven", std::nullopt, "Oven"},
      {"Oven", std::nullopt, "Oven"},
      {"éclair", std::nullopt, "Éclair"},
      {"ßauna", std::nullopt, "SSauna"},  // one character can become two
      {"ŉx", std::nullopt, "ʼNx"},
      {"1st", std::nullopt, "1st"},
      {"", std::nullopt, ""},
      {"\xff"
       "bad",
       std::nullopt,
       "\xff"
       "bad"},  // not UTF-8: left alone
  };
  for (const Case& c : cases) {
    Fixture f;
    f.kind = c.kind;
    f.name = c.name;
    EXPECT_EQ(fixture_display_label(f), c.title) << c.kind;
  }
}

}  // namespace
}  // namespace planfold
