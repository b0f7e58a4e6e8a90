// korvo/gui/diff/changes_view_state.h — the right sidebar's Changes tool as the window keeps
// it: when it last loaded (none: it loads again the next time it is drawn), the diff state the
// event pump keeps, and its lists on screen.
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff_model.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::diff {

struct ChangesView {
  bool reload = false;
  std::optional<std::chrono::steady_clock::time_point> loaded_at;
  diff_model::DiffState diff;  // the list, the loaded diff and the refresh the event pump keeps
  korvo_ui::ListState rows;    // the diff body's display rows on screen
  korvo_ui::ListState files;   // the file list's lines on screen
  // The Markdown review's row builder of the previewed file; none until that review is built.
  diff::PreviewRowBuilder review_rows;
};

}  // namespace korvo::gui::diff
