// A card's pick menu: a floating card under the card with one row per option (or "No
// workspaces"), drawn above the other cards and closed by a press outside it.
#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/orchestration/board_render.h"
#include "korvo/gui/style/cards.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/motion.h"
#include "korvo_ui/window.h"

namespace korvo::gui::orchestration {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// Eight rows of 30 fill this height before any padding; a longer list scrolls.
constexpr float kMenuMaxHeight = 240;
constexpr float kMenuRowHeight = 30;
// Above the cards drawn after this one; below the window's own overlays.
constexpr int kMenuLayer = 2;

// Builds one clickable row. The index keeps row ids distinct within a card's menu, and the text is
// one below the interface size but at least 8: size 13 gives 12, size 6 gives 8.
Element menu_option_row(const std::string& id, CardMenuKind kind, std::size_t index,
                        const CardMenuOption& option, const BoardInputs& in,
                        const BoardListeners& on) {
  Element row = div()
                    .id(fmt::format("korvo-canvas-option-{}-{}", id, index))
                    .flex()
                    .flex_row()
                    .items_center()
                    .w_full()
                    .h(px(kMenuRowHeight))
                    .flex_shrink_0()
                    .px(rem(0.75))
                    .rounded(px(in.corner_radius))
                    .cursor_pointer()
                    .child(div()
                               .flex_1()
                               .min_w_0()
                               .truncate()
                               .text_size(px(std::max(in.ui_size - 1, 8.0f)))
                               .text_color(to_hsla(in.theme.panel_fg))
                               .font_weight(option.selected ? 700 : 400)
                               .child(text(option.label)))
                    .on_click([f = on.pick, id, kind, value = option.value](
                                  const korvo_ui::ClickEvent&, korvo_ui::EventContext& cx) {
                      // Runs even when no pick listener is set, so a click on a row does not
                      // travel on to the elements around the menu. The listener works on its own
                      // copies of the id, kind and value, because it runs long after this function
                      // has returned.
                      cx.stop_propagation();
                      if (f) f(id, kind, value);
                    });
  return style::tinted_child(std::move(row), option.selected ? in.theme.panel : in.theme.bg,
                             in.theme.panel, 2);
}

}  // namespace

Element render_card_menu(const std::string& id, CardMenuKind kind, float card_height,
                         const BoardInputs& in, const BoardListeners& on) {
  Element menu = style::floating_card(in.theme)
                     .id("korvo-canvas-menu-" + id)
                     .w_full()
                     .max_h(px(kMenuMaxHeight))
                     .overflow_y_scroll()
                     .gap(px(0));
  // The agent menu always offers "Any agent"; a machine without workspaces says so.
  if (in.menu_options.empty()) {
    menu.child(div()
                   .p(rem(0.75))
                   .text_size(px(std::max(in.ui_size - 1, 8.0f)))
                   .text_color(to_hsla(in.theme.muted))
                   .child(text("No workspaces")));
  }
  for (std::size_t i = 0; i < in.menu_options.size(); ++i) {
    menu.child(menu_option_row(id, kind, i, in.menu_options[i], in, on));
  }
  // Must be the same id the opening row was drawn with, or its bounds are not found below.
  const std::string opener = card_menu_row_id(id, kind);
  menu.on_mouse_down_out([f = on.menu_press_out, opener](const korvo_ui::MouseDownEvent& e,
                                                         korvo_ui::EventContext& cx) {
    // Looked up at the time of the press, so the row's current place counts. Without bounds the
    // listener gets false, as for a press elsewhere; true tells it that the press hit the row that
    // opened the menu.
    const auto row = cx.window().bounds_of(opener);
    if (f) f(row && row->contains(e.position));
  });
  // The menu starts 2 px above the card's lower edge, so the two overlap. At interface size 13 its
  // width is 248 - 16 = 232, which with the left offset of 8 leaves 8 px on either side of a 248
  // px card.
  return korvo_ui::deferred(style::animated_fade("korvo-canvas-menu-enter-" + id, std::move(menu)),
                            kMenuLayer)
      .absolute()
      .left(px(8))
      .top(px(card_height - 2))
      .w(px(std::max(in.ui_size + 235, 8.0f) - 16));
}

}  // namespace korvo::gui::orchestration
