// korvo/gui/automations/automations_window_state.h — whether the automations page is open.
#pragma once

namespace korvo::gui::automations {

struct AutomationsWindow {
  bool open = false;
};

}  // namespace korvo::gui::automations
