// korvo/gui/window/dialogs/dialog_openers.cpp — the openers of the inline dialog: each fills the
// dialog's field and picks its kind (dialogs.cpp answers them).
#include "korvo/gui/window/dialogs/dialog_openers.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/menus/menu_target.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {

// Whatever was pending in `menu_prompt` is overwritten without being answered, along with anything
// its kind carried, such as the action a `SaveChanges` holds.
void open_dialog(KorvoView& v, korvo_ui::Context& cx, DialogKind kind, std::string title,
                 std::string placeholder, std::string_view initial) {
  // The field is filled before the dialog is built because `placeholder` is copied here and moved
  // from below. `initial` is only a view, so the caller's string has to live until this call
  // returns.
  v.fields.dialog.update([&](text_input::TextInput& field, korvo_ui::Context& fcx) {
    field.placeholder = placeholder;
    field.set_text(initial, fcx);
  });
  v.menu_prompt = InlineDialog{std::move(kind), std::move(title), std::move(placeholder), {}};
  cx.notify();
}

// The number is used only to find the tab now. The dialog keeps `tab_id`, and the answer looks the
// tab up again by it, so a list that is reordered while the dialog is open still renames the right
// tab.
void begin_rename_tab(KorvoView& v, korvo_ui::Context& cx, std::uint16_t tab) {
  const auto& tabs = v.lists.tabs;
  auto it = std::find_if(tabs.begin(), tabs.end(),
                         [&](const korvo_client::control::Tab& t) { return t.index == tab; });
  if (it == tabs.end()) return;
  open_dialog(v, cx, RenameTab{it->tab_id}, "Rename tab", "Name (empty shows the directory)",
              it->name);
}

void begin_rename_workspace(KorvoView& v, korvo_ui::Context& cx, const WorkspaceTarget& w) {
  open_dialog(v, cx, RenameWorkspace{w.endpoint, w.workspace_id}, "Rename workspace", "Name",
              w.name);
}

// The generated name is only a starting text: it can be edited, and an answer left blank is
// refused when submitted.
void begin_new_worktree(KorvoView& v, korvo_ui::Context& cx, NewWorktree kind) {
  open_dialog(v, cx, std::move(kind), "New Git Worktree", "Branch",
              korvo_client::discovery::generate_session_name({}));
}

void begin_rename_session(KorvoView& v, korvo_ui::Context& cx, std::string session) {
  v.overlays.session_menu_open = false;
  auto label = v.settings.session_labels.find(session);
  // `initial` has to be its own copy, taken before `session` is moved into the kind on the next
  // statement; a view of `session` could be left pointing at a moved-from string.
  const std::string initial = label != v.settings.session_labels.end() ? label->second : session;
  open_dialog(v, cx, RenameSession{std::move(session)}, "Rename session",
              "Shown in korvo only; the session keeps its name. Leave empty to restore it.",
              initial);
}

void begin_kill_process(KorvoView& v, korvo_ui::Context& cx, std::uint16_t port, std::uint32_t pid,
                        std::string process, std::string_view command_line) {
  // Formatted before `process` is moved into the kind, since it may be the text shown. With pid
  // 812, process `node` and an empty command line the detail reads "pid 812 · node".
  std::string detail =
      fmt::format("pid {} · {}", pid, command_line.empty() ? process : command_line);
  // The kind only asks for confirmation, so placeholder and initial text are empty, which also
  // clears what an earlier dialog left in the shared field. An empty endpoint here means the kill
  // runs on this computer.
  open_dialog(v, cx, KillProcess{v.endpoint, pid, port, std::move(process), std::move(detail)},
              "Kill process", "", "");
}

}  // namespace korvo::gui
