// korvo/gui/style/icons.h — the icons the program carries: 87 stroke icons of the Lucide set
// (lucide-static 1.48.0, ISC licence), named by their Lucide names. Each is a 24 × 24 view box
// drawn in currentColor, so an icon takes the text colour of the element that holds it.
//   div().text_color(to_hsla(theme.muted)).child(icon("git-branch").size(px(14)))
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The names of the icons, sorted.
std::vector<std::string_view> icon_names();
bool has_icon(std::string_view name);

// The SVG text of icon `name`. Asking for a name the program does not carry is a programming
// error: it stops the program with a message naming the icon, in every build.
std::string_view icon_svg(std::string_view name);
// The same as bytes, shared, for the element layer's SVG elements and rasteriser.
std::shared_ptr<const std::vector<std::uint8_t>> icon_bytes(std::string_view name);

// An SVG element showing icon `name` in the element's text colour (inherited unless set on it).
// The caller sizes it.
korvo_ui::Element icon(std::string_view name);

}  // namespace korvo::gui::style
