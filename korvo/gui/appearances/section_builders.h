// korvo/gui/appearances/section_builders.h — the two builders every section of the appearances
// window is made of: the bold muted header and the labelled row of segments, one selected.
//   page.child(section_header(theme, ui_size, "COLOR SCHEME"));
//   page.child(choice_row(theme, ui_size, "Mode", "color-scheme", {{"Device", true, 0, f}, …}));
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::appearances {

// One segment of a choice row; a click hands `value` to `handler` (on the UI thread).
struct ChoiceOption {
  std::string label;
  bool selected = false;
  int value = 0;
  std::function<void(int)> handler;
};

// `title` at max(ui_size − 2, 8), weight 700, in `muted`; 0.75 rem padding at the top and sides,
// 0.25 rem at the bottom.
korvo_ui::Element section_header(const style::Theme& theme, float ui_size, std::string title);

// The label in `fg`, then the kit's segment track with one segment per option, each with the id
// segment_id(stem, label), at max(ui_size − 1, 8).
korvo_ui::Element choice_row(const style::Theme& theme, float ui_size, std::string_view label,
                             std::string_view stem, std::vector<ChoiceOption> options);

}  // namespace korvo::gui::appearances
