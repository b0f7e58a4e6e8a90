// korvo/gui/style/section_card.h — the titled section card: the kit's plain section card with its
// title on a small tab standing on the card's top edge, like the tab of a file folder. The
// settings page groups each of its sections in one ("REMOTE ACCESS", "SIDEBAR", …). The builder
// returns the card with only its tab inside; the page appends the section's content.
//   titled_card(theme, "REMOTE ACCESS", std::max(ui_font_size - 2, 8.0f)).child(rows)
#pragma once

#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// The tab's height for a title at `font_size`: the text plus 7 px above and below.
inline float titled_card_tab_height(float font_size) { return font_size + 14; }

// The section card (see section_card), given a top margin of h = font size + 14 so that the tab
// fits above it. The tab is its first child, absolutely placed at top −h and left max(G, 12)
// (G the corner-radius setting, read once here), h tall, padded 0.75 rem left and right, its top
// corners rounded with G, in `panel_dim` with a 1 px `border` outline, the title at `font_size`,
// weight 700, `muted`. Being absolute, the tab takes no room in the card's column; a title wider
// than the card is not cut. Callers pass the interface font size minus 2, at least 8.
korvo_ui::Element titled_card(const Theme& theme, std::string title, float font_size);

}  // namespace korvo::gui::style
