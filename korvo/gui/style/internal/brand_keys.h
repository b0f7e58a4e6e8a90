// korvo/gui/style/internal/brand_keys.h — which agent names take which brand mark: the keys looked
// for in an agent's folded name, in the order they are tried, each with the mark it gives.
#pragma once

#include <string_view>

namespace korvo::gui::style::internal {

struct BrandKey {
  std::string_view key;
  std::string_view mark;  // the name of a file in korvo/assets/brands
};

// A name can hold several keys ("github copilot" holds "pi"), so the first key found wins and the
// order is part of the rule: a key goes before every key that it contains.
inline constexpr BrandKey kBrandKeys[] = {
    {"claude", "claude"},
    {"copilot", "copilot"},
    {"codex", "codex"},
    {"openai", "codex"},
    {"antigravity", "antigravity"},
    {"opencode", "opencode"},
    {"kimi", "kimi"},
    {"grok", "grok"},
    {"hermes", "hermes"},
    {"cursor", "cursor"},
    {"kilo", "kilo"},
    {"gemini", "gemini"},
    {"qwen", "qwen"},
    {"cognition", "devin"},
    {"devin", "devin"},
    {"arc", "arc"},
    {"omp", "pi"},
    {"pi", "pi"},
};

}  // namespace korvo::gui::style::internal
