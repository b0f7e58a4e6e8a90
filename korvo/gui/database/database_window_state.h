// korvo/gui/database/database_window_state.h — whether the database page is open.
#pragma once

namespace korvo::gui::database {

struct DatabaseWindow {
  bool open = false;
};

}  // namespace korvo::gui::database
