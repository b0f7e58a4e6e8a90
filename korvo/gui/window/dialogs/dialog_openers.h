// korvo/gui/window/dialogs/dialog_openers.h — opening the window's inline dialog: the openers fill
// the dialog's text field and pick the kind; the window's assembly answers it on Enter
// (dialogs.h). UI thread.
//   begin_rename_session(view, cx, "work");
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// "Kill process" for `pid` holding `port` on the window's endpoint. The prompt shows
// "pid {} · {}" with the command line, or the process name when it is empty; the toast after the
// kill names the process.
void begin_kill_process(KorvoView& view, korvo_ui::Context& cx, std::uint16_t port,
                        std::uint32_t pid, std::string process, std::string_view command_line);

}  // namespace korvo::gui
