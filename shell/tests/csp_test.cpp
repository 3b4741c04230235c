/*
 * Composes a policy string with extra script and style sources and compares the whole result, so
 * order and separators count as well. The extras for one directive are nonces, hashes and the
 * page's own hashes, appended in that order.
 */
#include "shell/csp.hpp"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(Csp, ExtrasGoAfterTheWrittenSourcesWithSelfEnsured) {
  const std::string nonces[] = {"'nonce-1'"};
  const std::string_view hashes[] = {"'sha256-A='", "'sha256-B='"};
  const std::string_view page[] = {"'sha256-P='"};
  struct Case {
    std::string_view policy;
    DirectiveExtras script;
    std::string_view composed;
  };
  // 'self' is added only where extras are added and the directive lacks it: row two has it
  // already, and row three has no extras and stays as written. Row four has no script-src, so one
  // is appended at the end.
  for (const auto& c : {
           Case{"default-src 'self'; script-src 'unsafe-inline'",
                {{}, hashes, page},
                "default-src 'self'; script-src 'unsafe-inline' 'self' 'sha256-A=' 'sha256-B=' 'sha256-P='"},
           Case{"script-src 'self' 'wasm-unsafe-eval';img-src https:",
                {nonces, hashes, {}},
                "script-src 'self' 'wasm-unsafe-eval' 'nonce-1' 'sha256-A=' 'sha256-B='; img-src https:"},
           Case{"script-src 'unsafe-inline'", {}, "script-src 'unsafe-inline'"},
           Case{"img-src https:",
                {{}, hashes, {}},
                "img-src https:; script-src 'self' 'sha256-A=' 'sha256-B='"},
       }) {
    EXPECT_EQ(compose_csp(c.policy, c.script, {}), c.composed) << c.policy;
  }
}

TEST(Csp, StyleSourcesAreComposedLikeScriptSources) {
  const std::string nonces[] = {"'nonce-9'"};
  // The third argument feeds style-src alone; script-src stays untouched.
  EXPECT_EQ(compose_csp("style-src 'unsafe-inline'; script-src 'self'", {}, {nonces, {}, {}}),
            "style-src 'unsafe-inline' 'self' 'nonce-9'; script-src 'self'");
}

}  // namespace
}  // namespace shell
