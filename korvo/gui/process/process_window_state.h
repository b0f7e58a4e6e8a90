// korvo/gui/process/process_window_state.h — whether the process page is open.
#pragma once

namespace korvo::gui::process {

struct ProcessWindow {
  bool open = false;
};

}  // namespace korvo::gui::process
