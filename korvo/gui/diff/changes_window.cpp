#include "korvo/gui/diff/changes_window.h"

#include <cstdint>
#include <utility>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::diff {
namespace {

void mark_stale(KorvoView& v) {
  ChangesView& changes = v.pages.get<ChangesView>();
  changes.reload = true;
  changes.loaded_at.reset();
  changes.diff.last_fetch.reset();
}

void locate(const KorvoView& v, right_sidebar::Location& place) {
  if (const auto& selection = v.pages.get<ChangesView>().diff.selection) {
    place.diff_file =
        right_sidebar::DiffFile{static_cast<std::uint8_t>(selection->first), selection->second};
  }
}

void restore(KorvoView& v, korvo_ui::Context& cx, right_sidebar::Location& place) {
  if (!place.diff_file) return;
  // The history keeps a file's layer as its list section, in the layers' own order.
  if (place.diff_file->section <= static_cast<std::uint8_t>(diff_model::Layer::Conflict)) {
    diff_select_file(v, cx,
                     {static_cast<diff_model::Layer>(place.diff_file->section),
                      std::move(place.diff_file->path)});
  }
  v.pages.get<ChangesView>().reload = true;
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<ChangesView>();
  auto field = [&](const FieldSpec& spec) {
    return make_text_field(in.app, in.settings, in.theme, spec);
  };
  pages.make<ChangesWindow>(
      ChangesWindow{.change_note = field({"Leave a note for this change…", true, false}),
                    .changes_filter = field({"Filter files…", false, false})});
}

// The view shows the active tab's repository; without a folder it has nothing to take keys for.
SideTab side_tab() {
  return {.mark_stale = &mark_stale,
          .locate = &locate,
          .restore = &restore,
          .holds_keys = &current_tab_has_folder,
          .keys = &diff_handle_key};
}

}  // namespace korvo::gui::diff
