// korvo/gui/appearances/section_builders.cpp — the section header and the labelled choice row.
#include "korvo/gui/appearances/section_builders.h"

#include <algorithm>
#include <utility>

#include "korvo/gui/appearances/row_builders.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/segmented.h"

namespace korvo::gui::appearances {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::rem;

// A ui_size of 12 gives a title of 10; anything up to 10 gives the floor of 8.
Element section_header(const style::Theme& theme, float ui_size, std::string title) {
  return div()
      .child(style::muted_label(theme, std::move(title), std::max(ui_size - 2, 8.0f)))
      .pt(rem(0.75f))
      .pl(rem(0.75f))
      .pr(rem(0.75f))
      .pb(rem(0.25f));
}

Element choice_row(const style::Theme& theme, float ui_size, std::string_view label,
                   std::string_view stem, std::vector<ChoiceOption> options) {
  // The label and the segments share this size: ui_size 13 gives 12, while 8.5 gives 8 and not
  // 7.5.
  const float size = std::max(ui_size - 1, 8.0f);
  Element track = style::segment_track(theme);
  for (ChoiceOption& option : options) {
    // The click closure owns a copy of the value and the moved handler, because the options are a
    // by-value parameter and do not outlive this call.
    track.child(style::segment(segment_id(stem, option.label), option.label, option.selected, true,
                               theme, size)
                    .on_click([value = option.value, f = std::move(option.handler)](auto&, auto&) {
                      // An option without a handler still gets its segment; calling an empty
                      // std::function would throw std::bad_function_call.
                      if (f) f(value);
                    }));
  }
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5f))
      .py(rem(0.25f))
      .px(rem(0.75f))
      .text_size(korvo_ui::px(size))
      .child(div().text_color(style::to_hsla(theme.fg)).child(std::string(label)))
      .child(std::move(track));
}

}  // namespace korvo::gui::appearances
