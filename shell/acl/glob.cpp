#include "shell/acl/glob.hpp"

#include <vector>

namespace shell::acl {

// Dynamic programming over (pattern position, text position), so a pattern
// with many stars stays linear in the text for each pattern token.
bool glob_match(std::string_view pattern, std::string_view text, GlobMode mode) {
  // reach[j]: the pattern read so far can end just before text[j].
  std::vector<char> reach(text.size() + 1, 0), next(text.size() + 1, 0);
  reach[0] = 1;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    std::fill(next.begin(), next.end(), 0);
    const char token = pattern[p];
    if (token == '*') {
      const bool any = mode == GlobMode::Url || (p + 1 < pattern.size() && pattern[p + 1] == '*');
      if (mode == GlobMode::Path && any) ++p;  // "**"
      for (std::size_t j = 0; j <= text.size(); ++j) {
        if (reach[j]) next[j] = 1;
        if (j > 0 && next[j - 1] && (any || text[j - 1] != '/')) next[j] = 1;
      }
    } else {
      for (std::size_t j = 0; j < text.size(); ++j) {
        if (!reach[j]) continue;
        const bool single = token == '?' && mode == GlobMode::Path && text[j] != '/';
        if (single || text[j] == token) next[j + 1] = 1;
      }
    }
    reach.swap(next);
  }
  return reach[text.size()] != 0;
}

}  // namespace shell::acl
