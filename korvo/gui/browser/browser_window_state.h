// korvo/gui/browser/browser_window_state.h — the Browser page's text fields: the address and the
// page note.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::browser {

struct BrowserWindow {
  TextField address;
  TextField browser_note;
};

}  // namespace korvo::gui::browser
