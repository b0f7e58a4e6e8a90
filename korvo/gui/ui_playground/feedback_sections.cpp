// Sections 28 to 31: the toast cards, the small toolbar buttons with the two-step remove button,
// the letter avatar, count badge and legend dots, and the session-tab glyphs.
#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/brand_marks.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/toast_card.h"
#include "korvo/gui/ui_playground/playground_builders.h"
#include "korvo/gui/ui_playground/playground_sections.h"
#include "korvo/gui/ui_playground/ui_playground_view.h"

namespace korvo::gui::ui_playground {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::text;
using style::to_hsla;

// The tab glyph's own colours, the same in every theme.
constexpr style::BadgeColors kTerminalGlyph{style::rgb(0x0F1210), style::rgb(0x4ADE80)};
constexpr style::BadgeColors kAgentGlyph{style::rgb(0xD97757), style::rgb(0xFAF9F5)};

}  // namespace

// The cards differ in level and in the optional third argument: the first passes a name, the other
// two pass nullopt. The last message is much longer than the others, so cards of unequal height
// can share a row; items_start lines them up at the top.
Element toast_content(const UiPlaygroundView& v) {
  // Read once, so the three cards get the same text scale for this render, taken from the view's
  // interface font size.
  const style::TextScale sizes = text_sizes(v);
  return div()
      .flex()
      .flex_wrap()
      .items_start()
      .gap(px(12))
      .child(style::toast_card("pg-toast-info", style::ToastLevel::Info, "quiet-comet",
                               "Build finished in 42s", v.theme, sizes))
      .child(style::toast_card("pg-toast-success", style::ToastLevel::Success, std::nullopt,
                               "Opened the workspace", v.theme, sizes))
      .child(style::toast_card(
          "pg-toast-error", style::ToastLevel::Error, std::nullopt,
          "Couldn't open workspace: the folder no longer exists on this machine", v.theme,
          sizes));
}

// Of the four controls drawn here, just "pg-confirm" gets a listener. Its look comes entirely from
// state.remove_armed: a click calls toggle_remove on the state and requests a redraw, and the next
// call of this function reads the flag again. No element is changed in place.
Element small_buttons_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  const float r = style::corner_radius();
  const bool armed = v.state.remove_armed;
  // Built as an element instead of a plain string because the label needs its own colour inside
  // the ghost button. Unarmed it reads "Remove" in muted; armed it reads "Confirm" in alert. Text
  // and colour test the same flag, so they change together.
  Element confirm_label = div()
                              .id("pg-confirm-label")
                              .text_color(to_hsla(armed ? t.alert : t.muted))
                              .child(text(armed ? "Confirm" : "Remove"));
  return div()
      .flex()
      .flex_wrap()
      .items_center()
      .gap(px(12))
      .child(style::text_button("pg-small-primary", "New Widget", style::ButtonKind::Primary, t,
                                true, ui_size(v, -1), 24, 8))
      .child(div()
                 .id("pg-small-icon")
                 .flex()
                 .items_center()
                 .justify_center()
                 .size(px(24))
                 .rounded(px(r))
                 .bg(to_hsla(t.panel_dim))
                 .border_1()
                 .border_color(to_hsla(t.border))
                 .child(style::icon("plus").size(px(12)).text_color(to_hsla(t.muted))))
      .child(style::text_button("pg-confirm", std::move(confirm_label), style::ButtonKind::Ghost,
                                t, true, ui_size(v, -2), 24, 8)
                 .on_click([weak = v.self](const korvo_ui::ClickEvent&, korvo_ui::EventContext&) {
                   // The handler can outlive this render, so it captures the weak handle v.self
                   // and not the reference v. If the view has gone by the time of the click, the
                   // body is skipped.
                   weak.update_if_alive([](UiPlaygroundView& view, korvo_ui::Context& cx) {
                     view.state.toggle_remove();
                     // Requests the redraw that shows the new label; without it the state would
                     // change while the old label stayed on screen.
                     cx.notify();
                   });
                 }))
      .child(div()
                 .id("pg-small-disable")
                 .flex()
                 .items_center()
                 .h(px(24))
                 .px(px(8))
                 .rounded(px(r))
                 .text_size(px(ui_size(v, -2)))
                 .text_color(to_hsla(t.fg))
                 .child(text("Disable")));
}

Element badges_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  // Shared by the avatar letter and the count. The boxes around them have fixed pixel heights,
  // while this text follows the interface font: at 13 it is 11, at 9 it is held at 8.
  const float small = ui_size(v, -2);
  // The count badge sets a minimum width equal to its height, 16 px, so one digit keeps a round
  // shape and a longer number can widen it. Its radius of 9999 is far beyond half the height,
  // which rounds the ends fully.
  return div()
      .flex()
      .items_center()
      .gap(px(16))
      .child(div()
                 .id("pg-avatar")
                 .flex()
                 .items_center()
                 .justify_center()
                 .size(px(20))
                 .rounded(px(style::corner_radius() * 2 / 3))
                 .bg(to_hsla(t.border))
                 .text_size(px(small))
                 .font_weight(600)
                 .text_color(to_hsla(t.fg))
                 .child(text("L")))
      .child(div()
                 .id("pg-count-badge")
                 .flex()
                 .items_center()
                 .justify_center()
                 .h(px(16))
                 .min_w(px(16))
                 .px(px(4))
                 .rounded(px(9999))
                 .bg(to_hsla(t.accent))
                 .text_size(px(small))
                 .text_color(to_hsla(t.window_bg))
                 .child(text("3")))
      .child(legend_item(v, t.ok, "ok", t))
      .child(legend_item(v, t.alert, "alert", t))
      .child(legend_item(v, t.muted, "muted", t));
}

Element tab_glyph_content(const UiPlaygroundView& v) {
  const style::Theme& t = v.theme;
  struct Glyph {
    std::uint16_t count;
    std::optional<style::Rgba> status;
  };
  // The first four entries vary the count with no status; the last three keep the count at 1 and
  // vary the status colour, so each effect can be seen alone. The colours come from the current
  // theme, so the table is built on each call.
  const Glyph terminals[] = {{1, std::nullopt}, {2, std::nullopt}, {3, std::nullopt},
                             {5, std::nullopt}, {1, t.accent},     {1, t.alert},
                             {1, t.ok}};
  Element row = div().flex().items_center().gap(px(24));
  int n = 0;
  for (const Glyph& g : terminals) {
    // Appends to row in place and drops the returned value. The post-increment numbers the ids
    // from 0, so the seven entries become "pg-tab-glyph-0" to "pg-tab-glyph-6".
    row.child(div()
                  .id("pg-tab-glyph-" + std::to_string(n++))
                  .child(style::state_badge(kTerminalGlyph, style::icon_bytes("terminal"), g.count,
                                            g.status)));
  }
  // Added after the loop because it takes its picture from brand_mark and its own colour pair,
  // which a Glyph entry cannot express. Its id has a word for a suffix, so it cannot clash with
  // the numbered ones.
  row.child(div().id("pg-tab-glyph-agent").child(
      style::state_badge(kAgentGlyph, style::brand_mark("Claude Code"), 3, std::nullopt)));
  return row;
}

}  // namespace korvo::gui::ui_playground
