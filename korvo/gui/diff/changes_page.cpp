/*
 * Builds the Changes page for each frame and applies what its header and divider ask for. The
 * state lives in the view's pages, and render_diff brings it up to date before it makes any
 * element. The upkeep has to come first because the ChangesRows made after it keeps the display
 * list of that moment, and the body, the Markdown review and the send panel all draw from that one
 * object. Controls change nothing themselves: they send a PageCommand through a sink, and
 * run_page_command applies it to the state and asks for a new frame where one is needed.
 */
#include "korvo/gui/diff/changes_page.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_header.h"
#include "korvo/gui/diff/changes_rows.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/file_body.h"
#include "korvo/gui/diff/file_list.h"
#include "korvo/gui/diff/list_clicks.h"
#include "korvo/gui/diff/page_layout.h"
#include "korvo/gui/diff/page_upkeep.h"
#include "korvo/gui/md_notes/note_surface.h"
#include "korvo/gui/md_view/changes_review.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialog_openers.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/host_targets.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/splitter_state.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/window.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DiffState;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

PageLook page_look(const KorvoView& v) {
  return {v.theme, v.settings.ui_font_size, v.settings.ui_font};
}

// The visitor needs a lambda for every kind of PageCommand, so a new kind without one does not
// compile.
void run_page_command(KorvoView& v, korvo_ui::Context& cx, const PageCommand& command) {
  DiffState& state = v.pages.get<ChangesView>().diff;
  std::visit(
      korvo_client::Overloaded{
          [&](const RefreshPressed&) { diff::request_refresh(state); },
          [&](const DisplayToggled&) {
            diff::toggle_tree(state);
            state.header_menu.reset();
          },
          [&](const MenuToggled& c) { diff::toggle_menu(state, c.menu, cx.app().now()); },
          [&](const LayoutChosen& c) {
            // Another layout can place the rows differently, so the cursor's row is asked back
            // into view along with it.
            state.layout = c.layout;
            state.scroll_to_cursor = true;
            state.header_menu.reset();
          },
          [&](const FilterChosen& c) {
            state.filter = c.filter;
            state.header_menu.reset();
          },
          [&](const MenuDismissed&) { diff::dismiss_menu(state, cx.app().now()); },
          [&](const SearchPressed&) {
            state.search_focused = true;
            state.header_menu.reset();
            v.overlays.right_sidebar_focused = true;
          },
          [&](const SearchCleared&) {
            // The field has to be emptied, not just the state: render_diff copies the field's text
            // into state.search in every frame, so old text left in the field would come back with
            // the next one.
            v.pages.get<ChangesWindow>().changes_filter.update(
                [](text_input::TextInput& f, korvo_ui::Context& fcx) { f.set_text("", fcx); });
            // Cleared here as well, so that code reading the state before the next frame already
            // finds no search.
            state.search.clear();
            state.search_focused = false;
          },
          [&](const DividerPressed& c) {
            // The drag follows the pointer from here; nothing is drawn anew until it moves.
            SplitterState& s = v.splitters;
            // A drag records the pointer and the list's size at the press. Side by side it follows
            // x and starts from the width sent with the command, which is the width on screen and
            // can differ from the stored one: a stored 100 may be shown as 180. Stacked, it
            // follows y and starts from the stored height.
            if (c.side_by_side) {
              s.diff_list_width_drag = ListDrag{c.x, c.list_width};
            } else {
              s.diff_list_drag = ListDrag{c.y, s.diff_list_height};
            }
          },
      },
      command);
  if (!std::holds_alternative<DividerPressed>(command)) cx.notify();
}

// The sink holds the view weakly, so a control that outlives the view sends its command to nobody
// instead of keeping the view alive.
PageCommandSink page_command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  return [self](PageCommand command, korvo_ui::EventContext&) {
    self.update_if_alive(
        [&](KorvoView& v, korvo_ui::Context& cx) { run_page_command(v, cx, command); });
  };
}

// The note field and the search field in this frame's theme and interface font.
void style_changes_fields(KorvoView& v) {
  // Done in every frame, so a changed theme or font setting reaches both fields without a notice
  // of its own.
  const style::Appearance appearance = page_appearance(page_look(v));
  const std::string family = style::system_font_name(appearance).family;
  const float size = style::sized(v.settings.ui_font_size, 0);
  for (text_input::TextInput* field : {&*v.pages.get<diff::ChangesWindow>().change_note,
                                       &*v.pages.get<diff::ChangesWindow>().changes_filter}) {
    field->theme = v.theme;
    field->font.family = family;
    field->font_size = size;
    field->line_height = size * text_input::kLineHeightFactor;
  }
}

// The frame's upkeep of the rows and the review before any element is built: the rows' list
// follows a rebuilt display list and brings in what the state asks to reveal.
void keep_page_rows(ChangesView& page, korvo_ui::Window& window, bool split) {
  const diff::DisplayUpkeep rows = diff::keep_display_list(page.diff, split);
  // Also when the state was replaced by one built elsewhere: the list never holds more items
  // than the display list has entries.
  const std::size_t entries = page.diff.display_list->rows.size();
  // A rebuild resets the list even when the count is unchanged, since the same number of entries
  // may now be different rows.
  if (rows.rebuilt || page.rows.item_count() != entries) {
    page.rows.reset(entries);
    if (rows.to_top) page.rows.scroll_to_item(0);
  }
  // After the reset, so that the index is applied to a list that already has the new number of
  // items.
  if (rows.reveal) page.rows.scroll_to_reveal_item(*rows.reveal);
  // Kept in a variable of its own on purpose: written directly into the `||` below, the preview's
  // upkeep would be skipped whenever rows.again is true.
  const bool review_again = diff::keep_preview_rows(page.diff, page.review_rows);
  if (rows.again || review_again) window.request_frame();
}

// The previewed file's selection, once a note has taken it.
void clear_review_selection(KorvoView& v) { v.pages.get<ChangesView>().review_selection = {}; }

// The previewed Markdown file's review, its note rows drawn from this frame's inputs.
Element changes_review(KorvoView& v, korvo_ui::Window& window, ChangesView& page,
                       std::shared_ptr<const ChangesRows> rows) {
  DiffState& state = page.diff;
  // Null until a preview with content is loaded. Further down, a non-null scroll is what permits
  // reading the preview's parsed blocks.
  diff_model::PreviewScroll* scroll =
      state.preview && state.preview->content ? &state.preview->content->scroll : nullptr;
  const style::Appearance a = page_appearance(page_look(v));
  // Taken before `rows` is moved into the review. The address stays valid because the inputs
  // belong to the ChangesRows object, which the moved pointer keeps alive.
  const diff::DiffViewInputs* in = &rows->inputs();
  // The selection and note callbacks answer later input and therefore hold the view weakly. The
  // last one, which makes the notes bar, refers to the view and the window directly, so it may be
  // called only while both exist; the path and the selection are copied into it.
  md_view::ChangesReviewInputs review{
      in,
      std::move(rows),
      &page.review,
      &page.review_selection,
      scroll,
      markdown::MarkdownLook{v.theme, markdown::text_sizes(a.ui_font_size),
                             style::system_font_name(a).family, v.settings.terminal_font,
                             style::corner_radius()},
      a,
      [self = v.self](const md_view::ReviewInputs::SelectionStep& step) {
        auto view = self.upgrade();
        if (!view) return;
        view->update([&](KorvoView& v, korvo_ui::Context& cx) {
          // The step reports whether a redraw is needed, so pointer moves that return false cost
          // no frame.
          if (step(v.pages.get<ChangesView>().review_selection)) cx.notify();
        });
      },
      [self = v.self](std::uint32_t first, std::uint32_t last, korvo_ui::EventContext&) {
        self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
          diff_begin_note_lines(v, cx, first, last);
          cx.notify();
        });
      },
      [&v, &window, path = state.selection ? state.selection->second : std::string(),
       selection = page.review_selection,
       blocks = scroll != nullptr ? state.preview->content->parsed : nullptr] {
        // With no file selected there is nothing to attach a note to, so the bar has no elements.
        if (path.empty()) return std::vector<Element>();
        return calls::md_notes_bar(
            v, window,
            {md_notes::NoteSurface::Changes, path, selection, blocks, &clear_review_selection});
      }};
  return md_view::render_changes_review(review);
}

}  // namespace

Element render_diff(KorvoView& v, korvo_ui::Window& window, float width) {
  ChangesView& page = v.pages.get<diff::ChangesView>();
  DiffState& state = page.diff;
  const float s = v.settings.ui_font_size;
  v.splitters.changes_panel_width = width;
  const diff::PageArrangement arrangement =
      diff::arrange_page(width, s, v.splitters.diff_list_width, state.layout);
  style_changes_fields(v);
  // Read before the rows and the file list are built, so typed text filters the list in the same
  // frame.
  state.search = v.pages.get<diff::ChangesWindow>().changes_filter->shared_text->text();
  keep_page_rows(page, window, arrangement.split);

  // One object for the whole frame. The callables below each hold a share of it, so its inputs are
  // still there when the list asks for a row after this function has returned.
  auto rows = changes_rows(v, window);
  const diff::DiffViewInputs& in = rows->inputs();
  // The body gets two callables instead of two finished elements, so neither the diff rows nor the
  // review is built unless it is called for.
  diff::BodyParts parts{
      [rows, list = page.rows] {
        return korvo_ui::list(
                   list, [rows](std::size_t i, korvo_ui::Window&) { return rows->display_row(i); })
            .size_full();
      },
      [&v, &window, &page, rows] { return changes_review(v, window, page, rows); },
  };

  Element area = korvo_ui::div().flex().flex_1().min_h_0().min_w_0();
  if (arrangement.side_by_side) {
    area.flex_row();
  } else {
    area.flex_col();
  }
  const PageLook look = page_look(v);
  const PageCommandSink on = page_command_sink(v.self);
  // The list and the divider take the same arrangement; given different ones, the divider would
  // not match the list's edge.
  area.child(diff::render_file_list(in, page.files, arrangement.side_by_side,
                                    arrangement.list_width, v.splitters.diff_list_height))
      .child(changes_divider(look, on, arrangement.side_by_side, arrangement.list_width))
      .child(korvo_ui::div().flex().flex_col().flex_1().min_w_0().min_h_0().child(
          diff::render_file_body(in, parts)));

  // The header inputs point at this view of the field, and both the header and the search row use
  // it, so it has to outlive them in this function.
  text_input::FieldView search(v.pages.get<ChangesWindow>().changes_filter, window);
  const HeaderInputs header{look, state, &search, on};
  Element root = korvo_ui::div()
                     .id("korvo-diff-page")
                     .relative()
                     .flex()
                     .flex_col()
                     .size_full()
                     .child(changes_page_header(header));
  // There is no search row before the list has arrived or while it is empty.
  if (state.changes && !state.changes->files.empty()) root.child(changes_search_row(header));
  root.child(std::move(area));
  if (!state.status.empty()) root.child(changes_status_bar(look, state.status));
  return std::move(root).child(rows->send_panel());
}

void diff_toggle_folder(KorvoView& v, korvo_ui::Context& cx, const diff_model::LayerPath& folder) {
  diff::toggle_folder(v.pages.get<diff::ChangesView>().diff, folder);
  cx.notify();
}

void diff_ask_discard(KorvoView& v, korvo_ui::Context& cx, const diff_model::LayerPath& file) {
  const DiffState& state = v.pages.get<diff::ChangesView>().diff;
  if (!state.changes) return;
  const auto& files = state.changes->files;
  // The layer must match as well as the path, because one path can be listed in more than one
  // layer.
  const auto it = std::ranges::find_if(files, [&](const diff_model::ChangedFile& f) {
    return f.layer == file.first && f.path == file.second;
  });
  if (it == files.end()) return;
  // Changes of other layers, such as staged ones, end here without a prompt.
  if (it->layer != diff_model::Layer::Worktree && it->layer != diff_model::Layer::Untracked) return;
  // The third value says whether the file is tracked: true for a working-tree change, false for an
  // untracked file. A view without an endpoint is named "local".
  open_dialog(
      v, cx,
      DiscardChanges{state.changes->repo, it->path, it->layer == diff_model::Layer::Worktree,
                     v.endpoint.value_or("local")},
      "Discard changes", "", "");
}

}  // namespace korvo::gui::diff
