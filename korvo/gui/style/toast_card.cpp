// korvo/gui/style/toast_card.cpp — the toast card and the icon slot.
#include "korvo/gui/style/toast_card.h"

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;
using korvo_ui::rem;

// A toast's lines are this many text sizes apart.
constexpr float kLineFactor = 1.4f;
constexpr int kTitleWeight = 600;

}  // namespace

// A level outside the three enumerators matches no case and falls through to the last return, so
// it is drawn in the colour of Info.
Rgba toast_color(ToastLevel level, const Theme& theme) {
  switch (level) {
    case ToastLevel::Info:
      return theme.muted;
    case ToastLevel::Success:
      return theme.ok;
    case ToastLevel::Error:
      return theme.alert;
  }
  return theme.muted;
}

// Falls back to "info" for an unknown level, as toast_color falls back to `muted`, so the icon and
// its colour stay paired. A new level needs a case in both functions.
const char* toast_icon(ToastLevel level) {
  switch (level) {
    case ToastLevel::Info:
      return "info";
    case ToastLevel::Success:
      return "check";
    case ToastLevel::Error:
      return "circle-alert";
  }
  return "info";
}

korvo_ui::Element icon_slot(float line_height, korvo_ui::Element icon_element) {
  return korvo_ui::div()
      .flex()
      .items_center()
      .justify_center()
      .flex_shrink_0()
      .h(px(line_height))
      .child(std::move(icon_element));
}

korvo_ui::Element toast_card(std::string id, ToastLevel level, std::optional<std::string> title,
                             std::string message, const Theme& theme, const TextScale& sizes) {
  const float text_size = sizes.fourth;
  // At T = 12 a line is 16.8 px. The same value sets the text's line height and the height of both
  // icon slots, which is what keeps them level.
  const float line = text_size * kLineFactor;
  auto card = korvo_ui::div()
                  .id(std::move(id))
                  .flex()
                  .flex_row()
                  .items_start()
                  .gap(rem(0.5))
                  .w(px(kToastWidth))
                  .py(rem(0.5))
                  .px(rem(0.75))
                  .rounded(px(corner_radius()))
                  .bg(to_hsla(theme.sidebar_bg))
                  .border_1()
                  .border_color(to_hsla(theme.border))
                  .cursor_pointer();
  // The fill rests transparent, so `sidebar_bg` shows until the pointer is over the card.
  card = tinted_child(std::move(card), korvo_ui::transparent(), theme.panel, 2);

  // A flex item does not normally shrink below its content's minimum width. The zero minimum
  // removes that limit, so a long message wraps instead of pushing the close mark out of the card.
  auto column = korvo_ui::div()
                    .flex()
                    .flex_col()
                    .gap(rem(0.25))
                    .flex_1()
                    .min_w(px(0))
                    .text_size(px(text_size))
                    .line_height(px(line));
  const bool titled = title.has_value();
  if (titled) {
    column.child(korvo_ui::text(std::move(*title))
                     .font_weight(kTitleWeight)
                     .text_color(to_hsla(theme.panel_fg)));
  }
  column.child(korvo_ui::text(std::move(message))
                   .overflow_hidden()
                   .text_color(to_hsla(titled ? theme.muted : theme.panel_fg)));

  // The row aligns its children at the top, so a slot one line high covers exactly the first text
  // line: a 13 px icon in 16.8 px has 1.9 px above and below.
  card.child(icon_slot(line, icon(toast_icon(level))
                                 .size(px(sizes.third))
                                 .flex_shrink_0()
                                 .text_color(to_hsla(toast_color(level, theme)))));
  // Child order is left to right. The column takes the free width between the two slots, which
  // puts the close mark against the right padding.
  card.child(std::move(column));
  card.child(icon_slot(
      line, icon("x").size(px(sizes.fifth)).flex_shrink_0().text_color(to_hsla(theme.muted))));
  return card;
}

}  // namespace korvo::gui::style
