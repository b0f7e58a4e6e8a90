// korvo/gui/appearances/font_families.cpp — the monospace test and the family lists.
#include "korvo/gui/appearances/font_families.h"

#include <algorithm>

namespace korvo::gui::appearances {
namespace {

// Lower case, in the order they are tested.
constexpr std::string_view kMonospaceWords[] = {
    "mono",      "code", "menlo",    "monaco",  "courier",     "consolas",    "hack",   "iosevka",
    "jetbrains", "fira", "cascadia", "sf mono", "source code", "ubuntu mono", "andale", "plex mono",
};

// Done by hand so that the locale has no say and the bytes of a multi-byte UTF-8 character pass
// through unchanged.
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// The words match anywhere in the name, not just as whole words: "Fira Sans" counts because of
// "fira". An empty name contains none of them and is rejected.
bool is_monospace(std::string_view family) {
  std::string lowered(family);
  std::ranges::transform(lowered, lowered.begin(), ascii_lower);
  return std::ranges::any_of(kMonospaceWords, [&](std::string_view word) {
    return lowered.find(word) != std::string::npos;
  });
}

std::vector<std::string> monospace_families(std::span<const std::string> families) {
  std::vector<std::string> out;
  for (const auto& family : families) {
    if (is_monospace(family)) out.push_back(family);
  }
  return out;
}

// `target` keeps what it already holds. `families` must not view `target`'s own elements, since
// growing the vector can move them.
void families_without_system(std::vector<std::string>& target,
                             std::span<const std::string> families, bool keep_all) {
  for (const auto& family : families) {
    // The match is exact, so "system" and "System " are kept.
    if (keep_all || family != kSystemFontEntry) target.push_back(family);
  }
}

}  // namespace korvo::gui::appearances
