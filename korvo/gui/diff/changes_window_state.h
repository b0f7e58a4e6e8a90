// korvo/gui/diff/changes_window_state.h — the Changes view's text fields: the line note's editor
// and the file filter.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::diff {

struct ChangesWindow {
  TextField change_note;
  TextField changes_filter;
};

}  // namespace korvo::gui::diff
