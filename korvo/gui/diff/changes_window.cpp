/*
 * Plugs the Changes view into the main window and its right sidebar. make_window_records puts the
 * ChangesView and its text fields into the window's pages; the callbacks gathered by side_tab then
 * work on that ChangesView and keep no state of their own. A file chosen from the history or by
 * another part goes through diff_select_file, while the reload flag and the cleared load times
 * mark the list as due for a new read.
 */
#include "korvo/gui/diff/changes_window.h"

#include <cstdint>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_page.h"
#include "korvo/gui/diff/changes_upkeep.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/md_view/changes_review.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::diff {
namespace {

// Touches the flag and the times alone, so the list and the diff already loaded stay in the state.
void mark_stale(KorvoView& v) {
  ChangesView& changes = v.pages.get<ChangesView>();
  changes.reload = true;
  changes.loaded_at.reset();
  changes.diff.last_fetch.reset();
}

// Without a selection `place` keeps whatever diff_file it came with. The layer is stored as its
// number, which restore casts back.
void locate(const KorvoView& v, right_sidebar::Location& place) {
  if (const auto& selection = v.pages.get<ChangesView>().diff.selection) {
    place.diff_file =
        right_sidebar::DiffFile{static_cast<std::uint8_t>(selection->first), selection->second};
  }
}

// Moves the path out of `place`, so its diff_file must not be read afterwards. A place without a
// file returns before the reload flag is set.
void restore(KorvoView& v, korvo_ui::Context& cx, right_sidebar::Location& place) {
  if (!place.diff_file) return;
  // The history keeps a file's layer as its list section, in the layers' own order.
  if (place.diff_file->section <= static_cast<std::uint8_t>(diff_model::Layer::Conflict)) {
    // A section past Conflict names no layer, so it is skipped instead of cast; the selection then
    // stays as it was, but the reload below still happens.
    diff_select_file(v, cx,
                     {static_cast<diff_model::Layer>(place.diff_file->section),
                      std::move(place.diff_file->path)});
  }
  v.pages.get<ChangesView>().reload = true;
}

// The footer's button; the send card it opens keeps the id "korvo-diff-send".
std::optional<korvo_ui::Element> send_notes_footer(KorvoView& v) {
  const std::size_t open = open_count(v.pages.get<ChangesView>().diff.notes);
  if (open == 0) return std::nullopt;
  return style::text_button("korvo-diff-send-notes", fmt::format("Send to agent ({})", open),
                            style::ButtonKind::Primary, v.theme, true,
                            style::sized(v.settings.ui_font_size, -1), 28, 12)
      .on_click(view_click(v.self, [](KorvoView& v, korvo_ui::Context& cx) {
        // The view comes in as a parameter at click time. open_send changes state alone, so notify
        // is needed for the card to be drawn.
        open_send(v.pages.get<ChangesView>().diff, diff_model::SendScope::AllOpenNotes);
        cx.notify();
      }));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<ChangesView>().review_rows = &md_view::preview_rows;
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
          .keys = &diff_handle_key,
          .render = &render_diff,
          .footer = &send_notes_footer};
}

void select_listed_file(KorvoView& v, korvo_ui::Context& cx, korvo_client::diff::DiffLayer layer,
                        const std::string& path) {
  diff_select_file(v, cx, {layer, path});
}

}  // namespace korvo::gui::diff
