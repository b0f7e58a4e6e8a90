// korvo/gui/style/brand_marks.h — the marks that show which agent program a tab or a chat row
// belongs to: single-colour renditions of the agents' brand logos (our own drawings, embedded from
// korvo/assets/brands), chosen from the agent's name, and the client's own agent glyph. Every mark
// is drawn in currentColor, so it takes the text colour of the element that holds it.
//   svg_element(brand_mark("Claude Code")).size(px(14))  // the Claude starburst
#pragma once

#include <string_view>

#include "korvo/gui/style/svg_document.h"

namespace korvo::gui::style {

// The name of the brand mark for the agent program called `agent` ("claude", "pi", …), or "" when
// no mark fits and the Lucide "bot" icon stands in. The name is trimmed of Unicode white space and
// only its ASCII capitals A–Z are lower-cased; the first key of the brand table that it contains
// picks the mark, so "GitHub Copilot" gets Copilot's mark although it also contains "pi". The
// result views a string that lives as long as the program.
std::string_view brand_mark_name(std::string_view agent);

// The SVG document of `agent`'s mark, in a 24 × 24 view box: one shared buffer per mark for the
// program's life, so that the rasteriser's cache finds it again; icon_bytes("bot") when no mark
// fits.
SvgDocument brand_mark(std::string_view agent);

// Whether `agent`'s mark is the pi mark, which the tab bar puts on a black tile.
bool is_pi_mark(std::string_view agent);

// The client's own agent glyph that chat rows show, in a 66 × 66 view box; one shared buffer.
SvgDocument agent_mark();

}  // namespace korvo::gui::style
