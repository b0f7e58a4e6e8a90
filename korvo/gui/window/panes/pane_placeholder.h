// korvo/gui/window/panes/pane_placeholder.h — what the pane area shows before the daemon's first
// frame: a waiting line while connected, else the connection's status with a hint that the daemon
// can be updated from the settings.
#pragma once

#include "korvo_ui/element.h"

namespace korvo::gui {

class KorvoView;

// The placeholder, filling the pane area (element id "korvo-pane-placeholder").
korvo_ui::Element render_pane_placeholder(const KorvoView& view);

}  // namespace korvo::gui
