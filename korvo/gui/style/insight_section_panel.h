// korvo/gui/style/insight_section_panel.h — the section of an insight page (statistics, process):
// a small bold caption over its children, on a bordered panel.
//   page.child(insight_section(theme, ui_size, "THREADS", std::move(rows)));
#pragma once

#include <string>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_ui/element.h"

namespace korvo::gui::style {

// A column with radius G, a 1 px `border`, `panel_dim` fill and 0.75 rem padding: `title` in
// bold `muted` at max(f − 2, 8) px, then the children 0.5 rem apart.
korvo_ui::Element insight_section(const Theme& theme, float ui_size, std::string title,
                                  std::vector<korvo_ui::Element> children);

}  // namespace korvo::gui::style
