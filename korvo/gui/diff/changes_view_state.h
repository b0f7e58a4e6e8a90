// korvo/gui/diff/changes_view_state.h — the right sidebar's Changes tool as the window keeps
// it: when it last loaded (none: it loads again the next time it is drawn), the diff state the
// event pump keeps, and its lists on screen.
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff_model.h"
#include "korvo/gui/md_view/md_view.h"
#include "korvo/gui/text_input/text_selection.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui::diff {

struct ChangesView {
  bool reload = false;
  std::optional<std::chrono::steady_clock::time_point> loaded_at;
  diff_model::DiffState diff;  // the list, the loaded diff and the refresh the event pump keeps
  korvo_ui::ListState rows;    // the diff body's display rows on screen
  korvo_ui::ListState files;   // the file list's lines on screen
  // The Markdown review's row builder of the previewed file, set at start-up.
  diff::PreviewRowBuilder review_rows;
  md_view::MdSurface review;                 // its list (600 px overdraw) and span registry
  text_input::TextSelection review_selection;
};

}  // namespace korvo::gui::diff
