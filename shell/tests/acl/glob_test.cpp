/*
 * Pins down the glob matcher with a table of pattern, text and mode, each row run as a test of its
 * own. The modes differ in what a single star may cross: in Path mode it stops at a slash, in Url
 * mode it does not.
 */
#include "shell/acl/glob.hpp"

#include <gtest/gtest.h>

namespace shell::acl {
namespace {

struct GlobCase {
  const char* pattern;
  const char* text;
  GlobMode mode;
  bool matches;
};

class Glob : public testing::TestWithParam<GlobCase> {};

TEST_P(Glob, Matches) {
  const GlobCase& c = GetParam();
  EXPECT_EQ(glob_match(c.pattern, c.text, c.mode), c.matches) << c.pattern << " ~ " << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Glob,
    testing::Values(
        GlobCase{"/a/**", "/a/b/c", GlobMode::Path, true}, GlobCase{"/a/**", "/ab", GlobMode::Path, false},
        GlobCase{"/a/*", "/a/b", GlobMode::Path, true}, GlobCase{"/a/*", "/a/b/c", GlobMode::Path, false},
        GlobCase{"/a/*.db*", "/a/x.db-wal", GlobMode::Path, true},
        GlobCase{"/a/?", "/a/b", GlobMode::Path, true}, GlobCase{"/a/?", "/a//", GlobMode::Path, false},
        GlobCase{"/a/**/z", "/a/b/c/z", GlobMode::Path, true},
        GlobCase{"/a/**/z", "/a/b/c/zz", GlobMode::Path, false},
        GlobCase{"https://h/*", "https://h/a/b?c", GlobMode::Url, true},
        GlobCase{"https://h/*", "https://h.evil/", GlobMode::Url, false},
        GlobCase{"https://h/x?y", "https://h/xzy", GlobMode::Url, false},  // "?" is literal here
        GlobCase{"https://h/x", "https://h/x/", GlobMode::Url, false},
        GlobCase{"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                 GlobMode::Url, false},
        GlobCase{"", "", GlobMode::Path, true}, GlobCase{"", "x", GlobMode::Path, false}));

}  // namespace
}  // namespace shell::acl
