/*
 * Carries out the answers to dialogs whose work is done through the daemon. An overload of
 * answer_in_daemon checks the typed text where its kind needs that, shows an error and stops if it
 * is unusable, and otherwise packs the request into a job for start_pane_command on the dialog's
 * endpoint. Jobs take copies of the dialog's values, so they hold no reference to the dialog.
 * Renames and moves get their success text through with_notice; the worktree jobs put a progress
 * line in the status text instead.
 */
#include "korvo/gui/window/dialogs/daemon_dialogs.h"

#include <cstddef>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "korvo/gui/dialog_answers.h"
#include "korvo/gui/jobs/pane_jobs.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/worktree_jobs.h"
#include "korvo/gui/window/dialogs/worktree_conflict.h"
#include "korvo/gui/window/panes/pane_commands.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using korvo_ui::Context;

// Longest workspace name a person may type, in characters.
constexpr std::size_t kWorkspaceNameLimit = 40;

// The answer with a success notice of its own when the job reported none.
PaneCommand with_notice(PaneCommand job, std::string notice) {
  // Wraps the job in another of the same type, so start_pane_command needs to know nothing about
  // notices.
  return [job = std::move(job), notice = std::move(notice)](jobs::ControlTarget t) {
    jobs::PaneMessage m = job(std::move(t));
    // Only a PaneOutcome without an error gets the notice; a failure keeps its error, and other
    // kinds of message pass through untouched.
    if (auto* o = std::get_if<jobs::PaneOutcome>(&m); o && !o->error) o->notice = notice;
    return m;
  };
}

}  // namespace

void answer_in_daemon(KorvoView& v, Context& cx, const RenameWorkspace& k,
                      const std::string& text) {
  if (text.empty()) return show_error(v, cx, "a workspace name is required");
  // Exactly 40 characters pass and 41 are refused. The error text spells the number out, so change
  // it together with kWorkspaceNameLimit.
  if (scalar_count(text) > kWorkspaceNameLimit) {
    return show_error(v, cx, "workspace names are capped at 40 characters");
  }
  start_pane_command(v, cx, endpoint_from_key(k.endpoint),
                     with_notice(
                         [id = k.workspace_id, text](jobs::ControlTarget t) {
                           return jobs::rename_workspace(std::move(t), id, text);
                         },
                         fmt::format("renamed to {}", text)));
}

// An empty text is a valid answer here, unlike for a workspace: it clears the name, and the notice
// says so.
void answer_in_daemon(KorvoView& v, Context& cx, const RenameAgent& k, const std::string& text) {
  start_pane_command(v, cx, endpoint_from_key(k.endpoint),
                     with_notice(
                         [pane = k.pane_id, text](jobs::ControlTarget t) {
                           return jobs::rename_pane_alias(std::move(t), pane, text);
                         },
                         text.empty() ? std::string("cleared the agent's name")
                                      : fmt::format("renamed to {}", text)));
}

void answer_in_daemon(KorvoView& v, Context& cx, const RenamePane& k, const std::string& text) {
  start_pane_command(v, cx, endpoint_from_key(k.endpoint),
                     with_notice(
                         [text](jobs::ControlTarget t) {
                           // Unlike the agent's rename this passes no pane id: the job names
                           // whichever agent has the focus when it runs.
                           return jobs::name_focused_agent(std::move(t), text);
                         },
                         text.empty() ? std::string("cleared the pane's name")
                                      : fmt::format("renamed to {}", text)));
}

void answer_in_daemon(KorvoView& v, Context& cx, const MoveToTab& k, const std::string& text) {
  // A text that does not parse stops here. A parsed one with a tab goes to that existing tab, so
  // tab 3 ends in "moved to tab 3"; one without a tab opens a new one.
  const auto to = parse_tab_destination(text);
  if (!to) return show_error(v, cx, std::string(kTabNumberError));
  const auto destination = to->tab ? korvo_client::control::PaneDestination::existing(*to->tab)
                                   : korvo_client::control::PaneDestination::new_tab();
  start_pane_command(v, cx, endpoint_from_key(k.endpoint),
                     with_notice(
                         [destination](jobs::ControlTarget t) {
                           return jobs::move_focused_pane(std::move(t), destination);
                         },
                         to->tab ? fmt::format("moved to tab {}", *to->tab)
                                 : std::string("moved to a new tab")));
}

void answer_in_daemon(KorvoView& v, Context& cx, const NewWorktree& k, const std::string& text) {
  if (text.empty()) return show_error(v, cx, "a branch name is required");
  // The progress line is set only if the command was started, so that a refused start does not
  // leave "creating worktree" standing.
  if (start_pane_command(v, cx, endpoint_from_key(k.endpoint),
                         [workspace = k.workspace, text](jobs::ControlTarget t) {
                           return jobs::new_worktree(std::move(t), workspace, text);
                         })) {
    v.status_text = fmt::format("creating worktree {}…", text);
  }
}

void answer_in_daemon(KorvoView& v, Context& cx, const DeleteWorktree& k, const std::string&) {
  const auto endpoint = endpoint_from_key(k.endpoint);
  // Checked before anything is started, and also on the second pass: agreeing to lose changes does
  // not override a user inside the worktree.
  if (auto user = worktree_user_inside(v, k)) {
    return show_error(
        v, cx, fmt::format("close {} first \xE2\x80\x94 it uses files inside this worktree", *user));
  }
  // Stays at its default when the key gives no endpoint or no known machine matches it; otherwise
  // it is that machine's SSH target.
  jobs::HostTarget host;
  if (endpoint) {
    if (const auto* machine = find_machine(v.machines, *endpoint)) host = machine->ssh_target();
  }
  // A second pass (the checkout has changes the person agreed to lose) forces the removal.
  jobs::WorktreeDelete request{k.path.string(), k.name, k.changed, k.changed};
  if (start_pane_command(v, cx, endpoint,
                         [host = std::move(host), request, endpoint = k.endpoint,
                          workspace = k.workspace_id](jobs::ControlTarget t) {
                           jobs::PaneMessage m = jobs::delete_worktree(host, std::move(t), request);
                           // The job may answer with a question instead of an outcome. The
                           // endpoint and workspace id of this request are added to it, so the
                           // view can tell which checkout is meant.
                           if (auto* ask = std::get_if<jobs::WorktreeDeleteNotice>(&m)) {
                             ask->endpoint = endpoint;
                             ask->workspace_id = workspace;
                           }
                           return m;
                         })) {
    v.status_text = fmt::format("deleting worktree {}…", k.name);
  }
}

}  // namespace korvo::gui
