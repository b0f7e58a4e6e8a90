// korvo/gui/appearances/font_families.h — which font families the appearances window offers:
// the monospace test for the terminal's list, and the copy that leaves the "System" entry out.
// Pure; the window asks the text system for the names once, when it opens.
//   std::vector<std::string> mono = monospace_families(families);
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::appearances {

// The entry that stands for the system's interface font.
inline constexpr std::string_view kSystemFontEntry = "System";

// The family's name, with A-Z lowered (other bytes as they are), contains a word that marks
// monospace families: "mono", "code", "menlo", "iosevka", "jetbrains", "fira", … So "Comic Code"
// counts, and "Helvetica" does not.
bool is_monospace(std::string_view family);

// The families `is_monospace` accepts, in their order.
std::vector<std::string> monospace_families(std::span<const std::string> families);

// Appends `families` to `target` in order, without the names that are exactly "System" unless
// `keep_all` is set.
void families_without_system(std::vector<std::string>& target,
                             std::span<const std::string> families, bool keep_all);

}  // namespace korvo::gui::appearances
