// korvo/gui/session_view/session_window_state.h — whether the agent session page is open and on
// which session, and whether a Continue or Fork of an indexed session runs (both are disabled until
// its outcome).
#pragma once

#include <optional>
#include <string>

namespace korvo::gui::session_view {

struct SessionWindow {
  bool open = false;
  std::optional<std::string> id;
  bool resume_pending = false;
};

}  // namespace korvo::gui::session_view
