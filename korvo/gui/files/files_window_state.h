// korvo/gui/files/files_window_state.h — the Files tab's text fields: the document's editor and the
// find bar's two inputs.
#pragma once

#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::files {

struct FilesWindow {
  TextField editor;
  TextField replace;
  TextField find;
};

}  // namespace korvo::gui::files
