// korvo/gui/terminal/pane_chrome.cpp — chrome elements from card records.
#include "korvo/gui/terminal/pane_chrome.h"

#include "korvo/gui/style/theme.h"
#include "korvo_ui/animation.h"

#include <string>

namespace korvo::gui::terminal {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;

// Turns finished card and backdrop records into absolutely positioned elements, without working
// out any geometry beyond them. Colours pass through one conversion on the way. Both kinds of
// toolbar go through the same fade, and pane_toolbar picks between them from the cards' focus
// flags. Nothing is stored here: element ids built from the card index tell the cards and their
// toolbars apart.
korvo_ui::Hsla to_hsla(const Rgba& c) { return style::to_hsla(style::Rgba{c.r, c.g, c.b, c.a}); }

Element frames_backdrop_element(const BackdropBox& box) {
  return div()
      .absolute()
      .left(px(box.left))
      .top(px(box.top))
      .w(px(box.width))
      .h(px(box.height))
      .bg(to_hsla(box.color));
}

// Both arrays are read by position: widths as top, right, bottom, left, and the corner flags in
// the order Corners takes them. A corner without its flag gets radius 0 and stays square.
Element pane_card_element(const PaneCard& card, float corner_radius) {
  const float r = corner_radius;
  return div()
      .id("korvo-pane-card-" + std::to_string(card.index))
      .absolute()
      .left(px(card.left))
      .top(px(card.top))
      .w(px(card.width))
      .h(px(card.height))
      .border_t(card.border_widths[0])
      .border_r(card.border_widths[1])
      .border_b(card.border_widths[2])
      .border_l(card.border_widths[3])
      .border_color(to_hsla(card.border_color))
      .rounded_corners(korvo_ui::Corners{card.rounded[0] ? r : 0, card.rounded[1] ? r : 0,
                                         card.rounded[2] ? r : 0, card.rounded[3] ? r : 0});
}

namespace {

// The eased progress is used directly as opacity. Halfway through the time ease_out_quint gives 1
// - 0.5^5, about 0.97, so the bar is nearly solid early on.
Element fade_in(Element e, const std::string& id) {
  return std::move(e).with_animation(id,
                                     korvo_ui::Animation{kToolbarFade, korvo_ui::ease_out_quint},
                                     [](Element x, float t) { return std::move(x).opacity(t); });
}

}  // namespace

Element toolbar(const PaneCard& card, std::vector<Element> contents) {
  const std::string id = "korvo-pane-toolbar-" + std::to_string(card.index);
  return fade_in(div()
                     .id(id)
                     .absolute()
                     .left(px(card.left))
                     .top(px(card.title_bottom))
                     .w(px(card.width))
                     .h(px(card.cell_height))
                     .flex()
                     .flex_row()
                     .items_center()
                     .justify_end()
                     .pr(px(kToolbarRightPadding))
                     .children(std::move(contents)),
                 id);
}

// Anchored by its right edge and given no width, so it is as wide as its contents and grows to the
// left.
Element toolbar_lone(std::vector<Element> contents, float cell_height) {
  const std::string id = "korvo-pane-toolbar-lone";
  return fade_in(div()
                     .id(id)
                     .absolute()
                     .top(px(0))
                     .right(px(kLoneToolbarRight))
                     .h(px(cell_height))
                     .flex()
                     .flex_row()
                     .items_center()
                     .children(std::move(contents)),
                 id);
}

std::optional<Element> pane_toolbar(std::span<const PaneCard> cards, std::vector<Element> contents,
                                    float cell_height) {
  // Tested before the cards, so a pane without cards gets no empty bar either.
  if (contents.empty()) return std::nullopt;
  if (cards.empty()) return toolbar_lone(std::move(contents), cell_height);
  for (const auto& card : cards) {
    // Moving the contents inside the loop is sound because the function returns at once, so they
    // are moved at most once. The height comes from the card here; cell_height serves the lone
    // toolbar only.
    if (card.focused) return toolbar(card, std::move(contents));
  }
  return std::nullopt;
}

}  // namespace korvo::gui::terminal
