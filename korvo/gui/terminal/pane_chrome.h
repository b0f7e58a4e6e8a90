// korvo/gui/terminal/pane_chrome.h — the chrome around a tab's panes as korvo_ui elements: the
// backdrop, the card borders and the pane toolbar that fades in over the focused pane. The
// geometry comes from pane_card.h; this file only turns it into absolutely positioned boxes.
//   root.child(frames_backdrop_element(backdrop)).child(pane_card_element(card, radius))
//       .child(toolbar(card, std::move(buttons)));
#pragma once

#include "korvo/gui/terminal/pane_card.h"
#include "korvo_ui/color.h"
#include "korvo_ui/element.h"

#include <optional>
#include <span>
#include <vector>

namespace korvo::gui::terminal {

// RGBA to the HSLA the element layer takes, by the widget kit's conversion.
korvo_ui::Hsla to_hsla(const Rgba& c);

// The box behind all cards.
korvo_ui::Element frames_backdrop_element(const BackdropBox& box);

// One card's border (widths, colour, corners with `corner_radius` where `rounded`), element id
// "korvo-pane-card-" and the card's index. The fill under the grid is drawn by the pane area.
korvo_ui::Element pane_card_element(const PaneCard& card, float corner_radius);

// The toolbar over the focused card: at the card's left and title row, as wide as the card and
// one cell tall, its contents packed at the right end; fades in once when first shown.
korvo_ui::Element toolbar(const PaneCard& card, std::vector<korvo_ui::Element> contents);

// The toolbar of a pane without cards: top right of the pane, one cell tall.
korvo_ui::Element toolbar_lone(std::vector<korvo_ui::Element> contents, float cell_height);

// The pane's toolbar, if any: over the first focused card, or the lone toolbar when the pane has
// no cards; none without contents, or when there are cards but none is focused (the cursor is
// outside every frame).
std::optional<korvo_ui::Element> pane_toolbar(std::span<const PaneCard> cards,
                                              std::vector<korvo_ui::Element> contents,
                                              float cell_height);

}  // namespace korvo::gui::terminal
