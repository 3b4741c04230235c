/*
 * Checks how the plugin's configuration, the options set in code and the facts about the app are
 * merged into the builder of an updater. Configurations are parsed from JSON text, and the app
 * facts are fixed except for the identifier and the data folder. The results are read straight
 * from the builder's fields, so no server is needed.
 */
#include "hoptane/plugin_state.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/json/reader.hpp"

namespace hoptane {
namespace {

UpdaterConfig config_of(std::string_view extra) {
  // The extra text is placed before the closing brace, so it must be empty or begin with a comma.
  const std::string text = R"({"pubkey":"k","endpoints":["https://u.test/"])" + std::string(extra) + "}";
  return read_updater_config(core::json::parse(text).value()).value();
}

AppFacts app_facts(std::string identifier, bool data_folder) {
  AppFacts app{std::move(identifier), "Solvaro", core::parse_semver("1.2.0+2").value(), {"/opt/solvaro", "--hidden"},
               nullptr, nullptr};
  if (data_folder) {
    app.data_folder = [] { return core::Result<std::filesystem::path>("/data"); };
  } else {
    // Stands for a system that cannot name a data folder; the builder is then left without a state
    // folder and does not fail.
    app.data_folder = [] { return core::Result<std::filesystem::path>(core::fail("no home")); };
  }
  return app;
}

TEST(UpdaterBuilderFromState, AppIdStateFolderAndArguments) {
  struct Case {
    std::string config, identifier;
    bool data_folder;
    std::string app_id;
    std::optional<std::filesystem::path> folder;
  };
  // The id configured under "app" comes first, then the app's identifier, then its name when the
  // identifier is empty.
  const std::vector<Case> cases = {
      {"", "uk.co.halvern.solvaro", true, "uk.co.halvern.solvaro", "/data/hoptane"},
      {"", "", true, "Solvaro", "/data/hoptane"},
      {R"(,"app":"Custom")", "uk.co.halvern.solvaro", false, "Custom", std::nullopt},
  };
  for (const Case& c : cases) {
    const UpdaterState state = make_updater_state({}, config_of(c.config));
    const UpdaterBuilder builder = updater_builder(state, app_facts(c.identifier, c.data_folder));
    EXPECT_EQ(builder.app_name, c.app_id);
    EXPECT_EQ(builder.sidecar_state->folder, c.folder);
    EXPECT_EQ(builder.current_exe_args, (std::vector<std::string>{"/opt/solvaro", "--hidden"}));
    EXPECT_TRUE(builder.restart_after_install);
  }
  UpdaterPluginBuilder options;
  options.state_dir = "/elsewhere";
  options.installer_args = {"/D=x"};
  const UpdaterBuilder own = updater_builder(make_updater_state(options, config_of("")), app_facts("id", true));
  // A folder set in code is used as it stands, with no "hoptane" folder added below it.
  EXPECT_EQ(own.sidecar_state->folder, std::filesystem::path("/elsewhere"));
  EXPECT_TRUE(own.installer_args.empty());  // no `windows` section: dropped
  const UpdaterBuilder windows =
      updater_builder(make_updater_state(options, config_of(R"(,"windows":{"installerArgs":["/a"]})")), app_facts("id", true));
  // Arguments from the configuration come first and those set in code follow.
  EXPECT_EQ(windows.installer_args, (std::vector<std::string>{"/a", "/D=x"}));
}

TEST(UpdaterBuilderFromState, AllowDowngradesOffersEveryOtherVersion) {
  EXPECT_FALSE(updater_builder(make_updater_state({}, config_of("")), app_facts("id", true)).version_comparator);
  const UpdaterBuilder builder =
      updater_builder(make_updater_state({}, config_of(R"(,"allowDowngrades":true)")), app_facts("id", true));
  // The comparator is optional and is dereferenced below, so the test must stop here if it is
  // missing.
  ASSERT_TRUE(builder.version_comparator);
  const auto offered = [&](std::string_view version) {
    RemoteRelease release;
    release.version = core::parse_semver(version).value();
    return (*builder.version_comparator)(builder.current_version, release);
  };
  // The current version is 1.2.0+2. An older one is offered, and so is 1.2.0+1, which differs in
  // build metadata alone; the identical version is not.
  EXPECT_TRUE(offered("1.1.0"));
  EXPECT_TRUE(offered("1.2.0+1"));
  EXPECT_FALSE(offered("1.2.0+2"));
}

}  // namespace
}  // namespace hoptane
