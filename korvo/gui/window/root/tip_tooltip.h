// korvo/gui/window/root/tip_tooltip.h — the tooltip of an element that shows a sidebar tip card.
// Built here once, so that each file with tipped rows does not compile its own std::function for
// it.
//   row.tooltip(tip_tooltip(std::move(tip)));
#pragma once

#include <functional>

#include "korvo/gui/window/root/sidebar_tip.h"
#include "korvo_ui/element.h"

namespace korvo::gui {

// Draws render_sidebar_tip(tip) each time the tooltip shows.
std::function<korvo_ui::Element(korvo_ui::Window&)> tip_tooltip(SidebarTip tip);

}  // namespace korvo::gui
