/*
 * Tests the two steps behind repairing a launch-at-login entry as tables of text in and result
 * out. parse_run_entry splits a command line into the program, its arguments and whether the
 * program was quoted. plan_run_entry sets that beside the running program's path and answers with
 * nothing to do, the new text to write, or a failure that quotes the entry it could not read.
 * Neither table touches a real store.
 */
#include "solvaro/login_item/run_entry.hpp"

#include <gtest/gtest.h>

namespace solvaro::login_item {
namespace {

// An empty entry means no program can be read from the text; the parser gives no reason.
struct ParseCase {
  const char* data;
  std::optional<RunEntry> entry;
};

class ParseRunEntry : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseRunEntry, ReadsProgramAndArguments) {
  EXPECT_EQ(parse_run_entry(GetParam().data), GetParam().entry);
}

// After a closing quote only white space or the end may follow. White space around the arguments
// goes but stays inside them, so a tab, "--hidden  x" and a trailing space leave "--hidden  x"
// with both inner spaces. Without quotes a path may hold spaces, so ".exe" has to mark its end: in
// C:\x.exe a.exex the second ".exe" runs on into another letter, and the split falls back to the
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseRunEntry,
    testing::Values(ParseCase{R"("C:\Apps\Solvaro\Solvaro.exe" --hidden)",
                              RunEntry{R"(C:\Apps\Solvaro\Solvaro.exe)", "--hidden", true}},
                    ParseCase{R"(  "C:\A b\S.exe"   )", RunEntry{R"(C:\A b\S.exe)", "", true}},
                    ParseCase{"\"/opt/solvaro/solvaro\"\t --hidden  x ",
                              RunEntry{"/opt/solvaro/solvaro", "--hidden  x", true}},
                    // U+3000 and U+00A0 are white space; U+200B (zero width space) is not.
                    ParseCase{"\u3000\"S.exe\"\u00a0--hidden\u2029", RunEntry{"S.exe", "--hidden", true}},
                    ParseCase{"\"S.exe\"\u200b--hidden", std::nullopt},
                    ParseCase{R"("C:\S.exe"--hidden)", std::nullopt},  // no space after the quote
                    ParseCase{R"("C:\S.exe --hidden)", std::nullopt},  // opening quote only
                    ParseCase{R"("" --hidden)", std::nullopt},         // nothing between the quotes
                    ParseCase{R"(C:\Apps\Solvaro\Solvaro.exe --hidden)",
                              RunEntry{R"(C:\Apps\Solvaro\Solvaro.exe)", "--hidden", false}},
                    ParseCase{R"(C:\APPS\SOLVARO.EXE)", RunEntry{R"(C:\APPS\SOLVARO.EXE)", "", false}},
                    // The last ".exe" that ends a word ends the program.
                    ParseCase{R"(C:\My.exe tools\Solvaro.exe --hidden)",
                              RunEntry{R"(C:\My.exe tools\Solvaro.exe)", "--hidden", false}},
                    ParseCase{R"(C:\x.exe a.exe)", RunEntry{R"(C:\x.exe a.exe)", "", false}},
                    ParseCase{R"(C:\x.exe a.exex)", RunEntry{R"(C:\x.exe)", "a.exex", false}},
                    ParseCase{R"(C:\Solvaro.exe.bak)", std::nullopt},
                    ParseCase{"/opt/solvaro/solvaro --hidden", std::nullopt},  // unquoted without ".exe"
                    ParseCase{"", std::nullopt}, ParseCase{" \t\n", std::nullopt}));

// The plan has three outcomes that must be kept apart: a success without text means leave the
// entry alone, a success with text is the full new value, and a failure means the entry was not
// understood.
struct PlanCase {
  const char* name;
  std::optional<std::string_view> current;
  const char* program;
  // False must win over everything else: the "garbage" entry gives no error for a copy that is not
  // installed.
  bool installed;
  core::Result<std::optional<std::string>> plan;
};

class PlanRunEntry : public testing::TestWithParam<PlanCase> {};

TEST_P(PlanRunEntry, RepairsOnlyWhatNeedsIt) {
  const PlanCase& c = GetParam();
  EXPECT_EQ(plan_run_entry(c.current, c.program, c.installed), c.plan) << c.name;
}

const char* const kRunning = R"(D:\New\Solvaro\Solvaro.exe)";

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanRunEntry,
    testing::Values(
        PlanCase{"no entry", std::nullopt, kRunning, true, std::nullopt},
        PlanCase{"not installed, other path", R"("C:\Old\Solvaro.exe" --hidden)", kRunning, false,
                 std::nullopt},
        PlanCase{"not installed, unreadable", "garbage", kRunning, false, std::nullopt},
        PlanCase{"moved", R"("C:\Apps\Solvaro\Solvaro.exe" --hidden)", kRunning, true,
                 R"("D:\New\Solvaro\Solvaro.exe" --hidden)"},
        PlanCase{"other letter case", R"("d:\new\SOLVARO\solvaro.EXE" --hidden)", kRunning, true,
                 std::nullopt},
        PlanCase{"forward slashes", R"("D:/New/Solvaro/Solvaro.exe")", kRunning, true, std::nullopt},
        PlanCase{"running path has the long prefix", R"("D:\New\Solvaro\Solvaro.exe" --hidden)",
                 R"(\\?\D:\New\Solvaro\Solvaro.exe)", true, std::nullopt},
        PlanCase{"entry has the long prefix", R"("\\?\D:\New\Solvaro\Solvaro.exe")", kRunning, true,
                 std::nullopt},
        // Only ASCII letters compare without case: Ä and ä differ.
        PlanCase{"non-ASCII case", R"("D:\Ä\S.exe")", R"(D:\ä\S.exe)", true, R"("D:\ä\S.exe")"},
        PlanCase{"unquoted same path", R"(D:\New\Solvaro\Solvaro.exe --hidden)", kRunning, true,
                 R"("D:\New\Solvaro\Solvaro.exe" --hidden)"},
        PlanCase{"rewritten once", R"("D:\New\Solvaro\Solvaro.exe" --hidden)", kRunning, true, std::nullopt},
        PlanCase{"no arguments", R"("C:\Old\Solvaro.exe")", kRunning, true,
                 R"("D:\New\Solvaro\Solvaro.exe")"},
        PlanCase{"arguments trimmed", "\"C:\\Old\\Solvaro.exe\"  --hidden  --x \t", kRunning, true,
                 R"("D:\New\Solvaro\Solvaro.exe" --hidden  --x)"},
        PlanCase{"linux path", R"("/opt/old/solvaro" --hidden)", "/opt/solvaro/solvaro", true,
                 R"("/opt/solvaro/solvaro" --hidden)"},
        PlanCase{"quote glued to argument", R"("C:\Old\Solvaro.exe"--hidden)", kRunning, true,
                 core::fail(R"(no executable can be read from "C:\Old\Solvaro.exe"--hidden)")},
        PlanCase{"unquoted without .exe", "solvaro --hidden", kRunning, true,
                 core::fail("no executable can be read from solvaro --hidden")},
        PlanCase{"opening quote only", R"("C:\Old\Solvaro.exe)", kRunning, true,
                 core::fail(R"(no executable can be read from "C:\Old\Solvaro.exe)")}));

}  // namespace
}  // namespace solvaro::login_item
