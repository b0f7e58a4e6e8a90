// korvo/gui/diff/changes_actions.h — the Changes view's commands inside a main window: choosing
// and opening a file, asking for its diff and its Markdown text, staging and unstaging, adding,
// editing, deleting, resolving and reopening line notes, sending notes to an agent, and the key
// handler the key dispatcher calls while the view has the keyboard. Each command decides on the
// UI thread (korvo/gui/diff/), then starts one worker on the window's Changes topic; a refused
// thread shows "failed to spawn thread" and undoes the command's in-flight mark and status.
//   diff_open(view, cx, {diff_model::Layer::Worktree, "src/main.rs"});
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "korvo/gui/diff_model.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::diff {

// Selects `file` (nothing when it is the selection): the diff, the preview and the composer of
// the previous one go, and the new one's diff is asked for.
void diff_select_file(KorvoView& view, korvo_ui::Context& cx, diff_model::LayerPath file);
// A file opened from the list or the keys: the search lets go of the keyboard and the step goes
// into the right sidebar's history.
void diff_open(KorvoView& view, korvo_ui::Context& cx, diff_model::LayerPath file);
// The selected file's Markdown text (when the preview wants it), then its diff, unless the same
// version is loaded or being read.
void diff_load_selected(KorvoView& view, korvo_ui::Context& cx);
// The selected file's text for the preview, read in the repository on the session's machine:
// the staged version for a staged file. A machine without an SSH profile shows "This machine has
// no SSH profile to read files over" in the preview.
void diff_load_markdown(KorvoView& view, korvo_ui::Context& cx);

// Runs git add (or, with `unstage`, git reset) on the file's paths, the old path of a rename
// too; the status reads "Staging {path}…" or "Unstaging {path}…". A machine without an SSH
// profile gets the error toast and no git runs.
void diff_stage(KorvoView& view, korvo_ui::Context& cx, const diff_model::LayerPath& file,
                bool unstage);
// Saves the note editor's text as a new note ("Adding note…") or as the edited one ("Saving
// note…"); a blank text keeps the editor with "A note needs some text".
void diff_save_note(KorvoView& view, korvo_ui::Context& cx);
// The first press asks "Press D again to delete this note"; the second deletes ("Deleting
// note…").
void diff_delete_note(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
void diff_toggle_resolved(KorvoView& view, korvo_ui::Context& cx, const std::string& id,
                          bool resolve);
// Sends the send panel's choice to its agent ("Sending to {agent}…").
void diff_send_notes(KorvoView& view, korvo_ui::Context& cx);
// The session's agents in the order the send panel offers them: indices into the window's agent
// list, the active workspace's agents first.
std::vector<std::size_t> diff_agent_choices(const KorvoView& view);
// A note on the cursor's line, or on the range while one runs: the editor opens with an empty
// field; without a line under the cursor the toast "Move onto a line to leave a note".
void diff_begin_note(KorvoView& view, korvo_ui::Context& cx);
// The editor on the selected file's note `id`, its field holding the note's text.
void diff_edit_note(KorvoView& view, korvo_ui::Context& cx, const std::string& id);
// The note editor on lines `start` to `end` of the new side (the Markdown review's lines).
void diff_begin_note_lines(KorvoView& view, korvo_ui::Context& cx, std::uint32_t start,
                           std::uint32_t end);

// The key dispatcher's handler while the Changes view has the keyboard.
void diff_handle_key(KorvoView& view, const korvo_ui::KeyDownEvent& event, korvo_ui::Context& cx);

}  // namespace korvo::gui::diff
