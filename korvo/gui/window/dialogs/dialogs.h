// korvo/gui/window/dialogs/dialogs.h — opening the window's inline dialog and answering it. The openers
// fill the dialog's text field and pick the kind; `submit_dialog` (Enter) checks the typed answer
// in the kind's order and then acts: a setting changed at once, or a request on a worker whose
// answer comes back as a result. Every failed check is one error toast and closes the dialog.
// UI thread.
//   begin_rename_session(view, cx, "work");  ...  submit_dialog(view, cx);
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class KorvoView;
struct WorkspaceTarget;

// Replaces any open dialog: the dialog field gets `initial` as a fresh text (empty histories,
// caret at the end) and `placeholder`; the view is notified.
void open_dialog(KorvoView& view, korvo_ui::Context& cx, DialogKind kind, std::string title,
                 std::string placeholder, std::string_view initial);

// "Rename tab" for tab number `tab` of the window's tab list, with its current name; nothing when
// the window has no such tab.
void begin_rename_tab(KorvoView& view, korvo_ui::Context& cx, std::uint16_t tab);
void begin_rename_workspace(KorvoView& view, korvo_ui::Context& cx,
                            const WorkspaceTarget& workspace);
// "New Git Worktree" with a generated two-word branch name.
void begin_new_worktree(KorvoView& view, korvo_ui::Context& cx, NewWorktree kind);
// Closes the session menu first; the initial text is the session's label, else its name.
void begin_rename_session(KorvoView& view, korvo_ui::Context& cx, std::string session);

// Answers the open dialog (Enter); nothing when none is open.
void submit_dialog(KorvoView& view, korvo_ui::Context& cx);

// Where file operations of `machine` run: this computer (none), or the saved machine's SSH
// target; "This machine has no SSH profile to read files over" without one. A machine named
// "local" is a remote name like any other and matches no saved machine's key.
std::expected<jobs::HostTarget, std::string> remote_read_target(
    const KorvoView& view, const std::optional<std::string>& machine);
// The same for an endpoint key ("local" or a machine name).
std::expected<jobs::HostTarget, std::string> endpoint_read_target(const KorvoView& view,
                                                                  std::string_view endpoint);

}  // namespace korvo::gui
