/*
 * Gathers what one frame's diff rows and send panel are drawn from, and carries out the commands
 * those elements send back. ChangesRows owns the frame's inputs and is handed out as a shared
 * pointer, so rows drawn later still find them. A press travels through command_sink to
 * run_diff_command, which changes the diff state or calls a window-level action and then asks for
 * a redraw.
 */
#include "korvo/gui/diff/changes_rows.h"

#include <optional>
#include <string>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_page.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/code_style.h"
#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/diff/row_clicks.h"
#include "korvo/gui/diff/send_panel.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/window/panes/pane_hit.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::diff {
namespace {

using korvo_ui::Context;

// Holds the view weakly, so a command sent after the view is gone does nothing.
diff::DiffCommandSink command_sink(const korvo_ui::WeakEntity<KorvoView>& self) {
  return [self](diff::DiffCommand command, korvo_ui::EventContext&) {
    self.update_if_alive(
        [&](KorvoView& v, Context& cx) { run_diff_command(v, cx, command); });
  };
}

std::optional<std::string> active_workspace_id(const KorvoView& v) {
  const auto* active = active_workspace(v);
  return active ? std::optional<std::string>(active->id) : std::nullopt;
}

}  // namespace

// The inputs point into shown_, order_ and field_, so those members must be initialised before
// in_, which means declared before it. Holding the display list here keeps it alive for this
// frame's rows even if the state has since replaced its own.
ChangesRows::ChangesRows(KorvoView& v, korvo_ui::Window& window)
    : shown_(v.pages.get<diff::ChangesView>().diff.display_list),
      order_(diff_agent_choices(v)),
      field_(std::make_unique<text_input::FieldView>(v.pages.get<diff::ChangesWindow>().change_note,
                                                     window)),
      in_{v.pages.get<diff::ChangesView>().diff,
          shown_.get(),
          {v.theme, v.settings.ui_font_size,
           diff::code_font(terminal_font_family(v.settings), v.settings.ui_font_size).family},
          field_.get(),
          v.lists.agents,
          order_,
          active_workspace_id(v),
          command_sink(v.self)} {}

// The index counts entries of the display list held by this object, and must be within it.
korvo_ui::Element ChangesRows::display_row(std::size_t index) const {
  return diff::render_display_row(in_, index);
}

korvo_ui::Element ChangesRows::send_panel() const { return diff::render_send_panel(in_); }

std::shared_ptr<const ChangesRows> changes_rows(KorvoView& view, korvo_ui::Window& window) {
  return std::make_shared<const ChangesRows>(view, window);
}

void run_diff_command(KorvoView& v, Context& cx, const diff::DiffCommand& command) {
  diff_model::DiffState& state = v.pages.get<diff::ChangesView>().diff;
  std::visit(korvo_client::Overloaded{
                 [&](const diff::LineClicked& c) { diff::press_line(state, c.press); },
                 [&](const diff::NoteStarted& c) {
                   // The press goes into the state first, because diff_begin_note is given no line
                   // and has only the view to work from.
                   diff::press_add_note(state, c.press);
                   diff_begin_note(v, cx);
                 },
                 [&](const diff::KindChosen& c) { diff::choose_kind(state, c.kind); },
                 [&](const diff::EditorCancelled&) { diff::cancel_note(state); },
                 [&](const diff::EditorSaved&) { diff_save_note(v, cx); },
                 [&](const diff::EditPressed& c) { diff_edit_note(v, cx, c.id); },
                 [&](const diff::ResolvePressed& c) {
                   diff_toggle_resolved(v, cx, c.id, c.resolve);
                 },
                 [&](const diff::DeletePressed& c) { diff_delete_note(v, cx, c.id); },
                 [&](const diff::SendPressed& c) { diff::send_from_note(state, c.id); },
                 [&](const diff::ScopeChosen& c) { diff::choose_scope(state, c.scope); },
                 [&](const diff::AgentChosen& c) {
                   // Choosing an agent sends the notes only when choose_agent returns true.
                   if (diff::choose_agent(state, c.agent)) diff_send_notes(v, cx);
                 },
                 [&](const diff::FolderToggled& c) { diff_toggle_folder(v, cx, c.folder); },
                 [&](const diff::FileOpened& c) { diff_open(v, cx, c.file); },
                 [&](const diff::ViewedToggled& c) { diff::mark_viewed(state, c.fingerprint); },
                 [&](const diff::StagePressed& c) { diff_stage(v, cx, c.file, c.unstage); },
                 [&](const diff::DiscardPressed& c) { diff_ask_discard(v, cx, c.file); },
                 [&](const diff::FoldToggled&) { diff::toggle_fold(state); },
                 [&](const diff::CommentPressed&) { diff_begin_note(v, cx); },
                 [&](const diff::ModeChosen& c) {
                   // The Markdown file is loaded only when choose_mode asks for it by returning
                   // true.
                   if (diff::choose_mode(state, c.mode)) diff_load_markdown(v, cx);
                 },
             },
             command);
  // Every command ends in a redraw, even one that changed nothing, so the branches above need not
  // ask for it.
  cx.notify();
}

}  // namespace korvo::gui::diff
