/*
 * Builds a trigger chip inside a relative box and, while the menu is open, hangs a list of rows
 * from that box. When closed, the box with its chip is the whole result and the items are dropped
 * unused. When open, the rows are added first, then the listener for presses outside, and the
 * finished list goes through a fade, an anchor and a deferred layer. The listeners only forward to
 * the caller's handlers, so the list comes or goes when a later render passes a different open
 * flag.
 */
#include "korvo/gui/style/page_menu.h"

#include <fmt/format.h>

#include <memory>
#include <utility>

#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/motion.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

constexpr float kTriggerExtra = 11;  // the trigger is T + 11 square
constexpr float kListExtra = 137;    // the list is T + 137 wide
constexpr float kItemRadius = 8;
constexpr float kWindowMargin = 8;  // the list keeps this far inside the window
constexpr int kMenuLayer = 1;       // above the page, with the other dropdowns
constexpr std::uint8_t kTintCorners = 2;

Element trigger(float ui_size, const Theme& theme, std::string id) {
  // At size 13 the side is 13 + 11 = 24.
  const float side = sized(ui_size, kTriggerExtra);
  Element chip = korvo_ui::div()
                     .id(std::move(id))
                     .flex()
                     .items_center()
                     .justify_center()
                     .flex_shrink_0()
                     .size(px(side))
                     .rounded(px(corner_radius()))
                     .cursor_pointer();
  // The chip is moved in and replaced by the element that comes back, so the icon has to be added
  // afterwards, to the new one.
  chip = tinted_child(std::move(chip), korvo_ui::transparent(), theme.panel_dim, kTintCorners);
  chip.child(icon("ellipsis-vertical")
                 .size(px(sized(ui_size, 0)))
                 .flex_shrink_0()
                 .text_color(to_hsla(theme.muted)));
  return chip;
}

}  // namespace

Element page_menu_item_row(float ui_size, const Theme& theme, std::string id, std::string label) {
  // The label's box has a minimum width of 0, since a flex item otherwise refuses to shrink below
  // its content and a long label would not be truncated. The row itself does not shrink: ten rows
  // need 300 px, so they run past the 240 px limit instead of being squeezed.
  Element row =
      korvo_ui::div()
          .id(std::move(id))
          .flex()
          .items_center()
          .flex_shrink_0()
          .w_full()
          .h(px(kPageMenuItemHeight))
          .px(rem(0.75))
          .rounded(px(kItemRadius))
          .cursor_pointer()
          .text_size(px(sized(ui_size, 0)))
          .font_weight(400)
          .text_color(to_hsla(theme.fg))
          .child(korvo_ui::div().min_w_0().truncate().child(korvo_ui::text(std::move(label))));
  return tinted_child(std::move(row), korvo_ui::transparent(), theme.panel_dim, kTintCorners);
}

Element render_page_menu(float ui_size, const Theme& theme, std::string_view prefix, bool open,
                         std::vector<PageMenuItem> items, PageMenuHandlers on) {
  // The prefix "stats" gives "korvo-stats-menu", and the list, fade and row ids extend that
  // string. Two menus in one window therefore need different prefixes.
  const std::string base = fmt::format("korvo-{}-menu", prefix);
  Element wrapper = korvo_ui::div().relative().flex_shrink_0().child(
      trigger(ui_size, theme, base)
          .on_click([toggle = std::move(on.toggle)](const korvo_ui::ClickEvent&,
                                                    korvo_ui::EventContext& ecx) {
            // Calling an empty std::function throws, so a handler left unset makes the click do
            // nothing.
            if (toggle) toggle(ecx);
          }));
  if (!open) return wrapper;

  Element list = dropdown_panel(base + "-list", theme)
                     .w(px(sized(ui_size, kListExtra)))
                     .max_h(px(kPageMenuMaxHeight));
  // One copy of the pick handler for every row.
  auto pick = std::make_shared<std::function<void(std::size_t, korvo_ui::EventContext&)>>(
      std::move(on.pick));
  for (std::size_t i = 0; i < items.size(); ++i) {
    list.child(page_menu_item_row(ui_size, theme, fmt::format("{}-{}", base, i), std::move(items[i].label))
                   .on_click([pick, i](const korvo_ui::ClickEvent&, korvo_ui::EventContext& ecx) {
                     // Each row holds its own index and a share of the one handler, which keeps it
                     // alive after this function has returned.
                     if (*pick) (*pick)(i, ecx);
                   }));
  }
  list.on_mouse_down_out([dismiss = std::move(on.dismiss)](const korvo_ui::MouseDownEvent&,
                                                           korvo_ui::EventContext& ecx) {
    if (dismiss) dismiss(ecx);
  });
  // Drawn in an overlay layer so that the header's clip does not cut it, and hit-tested first.
  return std::move(wrapper).child(
      korvo_ui::div()
          .absolute()
          .top(korvo_ui::relative(1))
          .right(px(0))
          .child(korvo_ui::deferred(
              korvo_ui::anchored(std::nullopt, korvo_ui::Corner::TopRight, kWindowMargin)
                  .child(animated_fade(base + "-enter",
                                       korvo_ui::div().id(base + "-enter").child(std::move(list)))),
              kMenuLayer)));
}

}  // namespace korvo::gui::style
