/*
 * Builds the pane records; their shared pane surface outlives them while another owner remains.
 */
#include "korvo/gui/window/view/view_pane_records.h"

#include "korvo/gui/terminal/pane_surface.h"

namespace korvo::gui {

ViewPaneRecords::ViewPaneRecords() : pane_surface(std::make_shared<terminal::PaneSurface>()) {}

ViewPaneRecords::~ViewPaneRecords() = default;

}  // namespace korvo::gui
