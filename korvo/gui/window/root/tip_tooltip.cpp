/*
 * Moves the tip into a callable that owns it and builds a new card per call.
 */
#include "korvo/gui/window/root/tip_tooltip.h"

#include <utility>

namespace korvo::gui {

std::function<korvo_ui::Element(korvo_ui::Window&)> tip_tooltip(SidebarTip tip) {
  return [tip = std::move(tip)](korvo_ui::Window&) { return render_sidebar_tip(tip); };
}

}  // namespace korvo::gui
