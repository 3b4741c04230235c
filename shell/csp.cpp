/*
 * Adds nonces and hashes to the script and style directives of a content security policy, leaving
 * the other directives' text as it was apart from trimming. The policy is cut at semicolons,
 * matching directives are extended, absent ones are appended if they have extras, and the parts
 * are joined again.
 */
#include "shell/csp.hpp"

#include <algorithm>
#include <vector>

namespace shell {
namespace {

std::string_view trim(std::string_view s) {
  auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    auto start = s.find_first_not_of(" \t\r\n", i);
    if (start == std::string_view::npos) break;
    auto end = s.find_first_of(" \t\r\n", start);
    if (end == std::string_view::npos) end = s.size();
    words.push_back(s.substr(start, end - start));
    i = end;
  }
  return words;
}

bool has_extras(const DirectiveExtras& e) {
  return !e.nonces.empty() || !e.hashes.empty() || !e.page_hashes.empty();
}

// Rewrites one directive ("script-src 'self' …") with its extras appended.
std::string extend(std::string_view directive, const DirectiveExtras& extras) {
  auto words = split_words(directive);
  std::string out(directive);
  // The search skips the directive's name, so `directive` must hold at least one word. A bare
  // "script-src" gains 'self' before its extras.
  if (std::ranges::find(words.begin() + 1, words.end(), std::string_view("'self'")) == words.end()) {
    out += " 'self'";
  }
  for (const auto& n : extras.nonces) (out += ' ') += n;
  for (auto h : extras.hashes) (out += ' ') += h;
  for (auto h : extras.page_hashes) (out += ' ') += h;
  return out;
}

}  // namespace

std::string compose_csp(std::string_view policy, const DirectiveExtras& script,
                        const DirectiveExtras& style) {
  struct Slot {
    std::string_view name;
    const DirectiveExtras& extras;
    bool seen = false;
  };
  Slot slots[] = {{"script-src", script}, {"style-src", style}};

  std::vector<std::string> directives;
  size_t start = 0;
  while (start <= policy.size()) {
    auto end = policy.find(';', start);
    if (end == std::string_view::npos) end = policy.size();
    auto directive = trim(policy.substr(start, end - start));
    // At the last directive `end` is the policy's size, so `start` moves one past it and the loop
    // ends.
    start = end + 1;
    if (directive.empty()) continue;
    auto name = split_words(directive).front();
    std::string text(directive);
    for (auto& slot : slots) {
      if (slot.name == name) {
        slot.seen = true;
        if (has_extras(slot.extras)) text = extend(directive, slot.extras);
      }
    }
    directives.push_back(std::move(text));
  }
  for (auto& slot : slots) {
    // Only the name is passed, so a missing style directive with one hash H becomes "style-src
    // 'self' H".
    if (!slot.seen && has_extras(slot.extras)) directives.push_back(extend(slot.name, slot.extras));
  }

  std::string out;
  for (const auto& d : directives) {
    if (!out.empty()) out += "; ";
    out += d;
  }
  return out;
}

}  // namespace shell
