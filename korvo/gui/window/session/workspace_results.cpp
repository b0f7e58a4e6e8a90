// Pump step 39: what the workspace actions' workers report (folder listings, workspaces opened,
// worktrees created, terminals opened, agents started), then the pane and worktree actions'.

#include "korvo/gui/window/session/workspace_results.h"

#include <utility>
#include <variant>

#include <fmt/format.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/session_labels.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_results.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui {
namespace {

// Stamps the toast with the application's clock and ties it to nothing further; the second
// argument stays empty.
void toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
}

// A toast for each outcome that carries only an error: `done` on success.
void toast_outcome(KorvoView& v, korvo_ui::Context& cx, const std::optional<std::string>& error,
                   std::string_view done, std::string_view failed) {
  // `failed` must hold one "{}" for the error text. It arrives as a run-time string, so fmt cannot
  // check it while compiling and a malformed one would throw here.
  if (error) {
    toast(v, cx, ToastLevel::Error, fmt::format(fmt::runtime(failed), *error));
  } else {
    toast(v, cx, ToastLevel::Success, std::string(done));
  }
}

// Handles three cases: an outcome without a place gives just a toast, a place with an error gives
// a toast that names the workspace, and a place without an error is remembered and selected. The
// recent list changes in the last case alone.
void workspace_opened(KorvoView& v, korvo_ui::Context& cx, jobs::OpenWorkspaceOutcome& opened) {
  if (!opened.on) {
    toast_outcome(v, cx, opened.error, "Opened the workspace", "Couldn't open workspace: {}");
    return;
  }
  settings::SavedWorkspace saved{opened.on->session, opened.on->endpoint, opened.on->path,
                                 opened.on->name};
  // The label comes from the saved entry, so path "/srv/app/" with an empty name and the error
  // "refused" reads "Couldn't open app: refused".
  if (opened.error) {
    toast(v, cx, ToastLevel::Error,
          fmt::format("Couldn't open {}: {}", settings::workspace_label(saved), *opened.error));
    return;
  }
  // Must be read before the next line, which moves `saved` away.
  const std::optional<std::string> endpoint = endpoint_from_key(saved.endpoint);
  // The list is changed in memory first and then written by save_settings; in the other order the
  // new entry would miss this save.
  remember_recent_workspace(v.settings, std::move(saved));
  v.save_settings();
  close_transient_ui(v);
  // No session or pane is named here, just the endpoint the workspace was opened on.
  select_session(v, cx, endpoint, std::nullopt, std::nullopt);
}

// Applies the end of a prompt sent from the home page. A failure leaves the prompt's text and the
// open pages alone, so the person can send it again; a success clears the home page, closes the
// overview and the session view and goes to the agent's pane.
void agent_started(KorvoView& v, korvo_ui::Context& cx, jobs::AgentStartOutcome& started) {
  HomeState& home = v.pages.get<HomeState>();
  // Cleared before the outcome is looked at, since the sending is over in both cases.
  home.sending = false;
  if (!started.success) {
    // The failure is shown as a notice on the home page rather than as a toast; a missing error
    // text leaves the part after the colon empty.
    home.notice = fmt::format("couldn't start the agent: {}", started.error.value_or(""));
    return;
  }
  home.focused.reset();
  home::close_dropdown(home);
  home.notice.clear();
  // The prompt went to the agent; the next one starts empty.
  v.pages.get<home::HomeWindow>().home_prompt.update(
      [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("", fcx); });
  v.pages.get<overview::OverviewWindow>().open = false;
  v.pages.get<session_view::SessionView>().close();
  // `success` holds the toast's text and is moved out here, after its presence was checked above.
  toast(v, cx, ToastLevel::Success, *std::move(started.success));
  select_session(v, cx, std::move(started.endpoint), std::move(started.session),
                 std::move(started.pane));
}

// Empties the channel in one go and applies the messages in the order they came. Returns true when
// at least one message was taken, even if it had no visible effect, such as rows for a closed
// picker.
bool drain_workspace_start(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  while (auto message = v.results->workspace_start.rx.try_recv()) {
    changed = true;
    std::visit(
        korvo_client::Overloaded{
            [&](jobs::FolderRows& rows) {
              // The picker may have been closed while the folder was being read; its rows are then
              // dropped.
              if (!v.folder_picker) return;
              // The machine and path go along with the rows, so the picker can tell which folder
              // the listing belongs to.
              v.folder_picker->finish_listing({rows.machine, rows.path}, std::move(rows.rows));
            },
            [&](jobs::OpenWorkspaceOutcome& opened) { workspace_opened(v, cx, opened); },
            [&](jobs::CreateWorktreeOutcome& created) {
              toast_outcome(v, cx, created.error, "Created a new worktree",
                            "Couldn't create worktree: {}");
            },
            [&](jobs::NewTabOutcome& opened) {
              toast_outcome(v, cx, opened.error, "Opened a local terminal",
                            "Couldn't open a local terminal: {}");
              // A terminal that failed to open leaves the selection where it is.
              if (!opened.error) select_session(v, cx, std::nullopt, std::nullopt, std::nullopt);
            },
            [&](jobs::AgentStartOutcome& started) { agent_started(v, cx, started); },
        },
        *message);
  }
  return changed;
}

}  // namespace

bool apply_workspace_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = drain_workspace_start(v, cx);
  // Called on its own line rather than behind `changed ||`, which would skip the pane results
  // whenever a workspace message had come in the same step.
  if (show_pane_results(v, cx)) changed = true;
  return changed;
}

}  // namespace korvo::gui
