#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json/reader.hpp"
#include "core/json/value.hpp"
#include "invoke_fixture.hpp"

namespace {

using invoke_testing::Ran;
using invoke_testing::SolvaroInvoke;

class SurveyEditing : public SolvaroInvoke {
 protected:
  // The answer of one call that must succeed, parsed.
  core::json::Value answer(const std::string& command, const std::string& args = "{}") {
    Ran ran = run({command, args});
    EXPECT_EQ(ran.status, 0) << command << " " << args << "\n" << ran.out << ran.err;
    auto value = core::json::parse(ran.out);
    EXPECT_TRUE(value) << ran.out;
    return value ? *value : core::json::Value();
  }
};

TEST_F(SurveyEditing, CataloguesAnswerTheirFixedLists) {
  EXPECT_EQ(answer("survey_fixture_kinds").as_array().size(), 26u);
  EXPECT_EQ(answer("survey_archetypes", R"({"ignored":true})").as_array().size(), 7u);
  EXPECT_EQ(answer("survey_wall_templates").as_array().size(), 10u);
  EXPECT_EQ(answer("survey_roof_templates").as_array().size(), 8u);
  const core::json::Value library = answer("survey_heat_library");
  ASSERT_TRUE(library.is_object());
  EXPECT_EQ(library.find("u_presets")->as_array().size(), 26u);
  EXPECT_EQ(library.find("regions")->as_array().size(), 19u);
  EXPECT_EQ(library.find("age_bands")->as_array().size(), 13u);
}

}  // namespace
