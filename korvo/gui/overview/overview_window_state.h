// korvo/gui/overview/overview_window_state.h — whether the overview is open, and the reply box's
// text field of the agent picked on it.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::overview {

struct OverviewWindow {
  bool open = false;
  TextField overview_reply;
};

}  // namespace korvo::gui::overview
