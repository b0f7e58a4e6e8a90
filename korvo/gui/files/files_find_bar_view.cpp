// korvo/gui/files/files_find_bar_view.cpp — the find bar in the window: what its replace toggle
// does, and the bar's inputs read from the find state and the two fields (files_doc_render.h
// draws it; find_bar.h holds its other actions).
#include <string>

#include "korvo/gui/file_find.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::files {

// Opening the replace row puts the keys in the replace field; closing it, back in the find field.
void files_toggle_replace_row(KorvoView& v, korvo_ui::Context& cx) {
  file_find::FindState& find = v.pages.get<FilesView>().find;
  find.replace_open = !find.replace_open;
  const TextField& field =
      find.replace_open ? v.pages.get<FilesWindow>().replace : v.pages.get<FilesWindow>().find;
  if (v.window_active) field->focus.focus(v.window);
  cx.notify();
}

FindBarInputs files_find_bar_inputs(KorvoView& v, korvo_ui::Window& window,
                                    style::InputView& find_view, style::InputView& replace_view) {
  const file_find::FindState& find = v.pages.get<FilesView>().find;
  const FilesWindow& fields = v.pages.get<FilesWindow>();
  const std::string query = fields.find->shared_text->text();
  const bool any = !find.matches.empty();
  return {.count = file_find::match_count_label(find, query),
          .no_results = !query.empty() && !any,
          .any = any,
          .replace_open = find.replace_open,
          .find = &find_view,
          .replace = &replace_view,
          .find_focused = fields.find->focus.is_focused(window),
          .replace_focused = fields.replace->focus.is_focused(window)};
}

}  // namespace korvo::gui::files
