// korvo/gui/mission/mission_requests.cpp — what the mission page asks of its sessions: going to one
// (or resuming it), the agent actions and the answer, each on a worker.
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "korvo/gui/dialog_answers.h"
#include "korvo/gui/jobs/mission_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::mission {
namespace {

using mission::AgentAction;
using mission::MissionPageState;

void mission_toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

// Starts a mission job; a refused thread shows its toast and the busy line goes.
void start_mission_job(KorvoView& v, korvo_ui::Context& cx,
                       std::function<jobs::MissionMessage()> job) {
  if (!started_or_toast(v, cx, jobs::start_job(v.results->mission.tx, std::move(job)))) {
    v.pages.get<mission::MissionPageState>().status_text.clear();
  }
  cx.notify();
}

void resume_mission_session(KorvoView& v, korvo_ui::Context& cx,
                            const mission::SelectedRow& selected) {
  const EndpointLists lists = endpoint_lists(v, v.endpoint);
  const korvo_client::ShellWorkspace* workspace = nullptr;
  if (lists.workspaces != nullptr) {
    auto it = std::ranges::find(*lists.workspaces, selected.row.workspace_id,
                                &korvo_client::ShellWorkspace::id);
    if (it != lists.workspaces->end()) workspace = &*it;
  }
  if (workspace == nullptr) {
    mission_toast(v, cx, ToastLevel::Error, "That session's workspace is not open");
    return;
  }
  std::vector<std::string> open_ids;
  if (lists.agents != nullptr) {
    for (const auto& agent : *lists.agents) {
      if (agent.session) open_ids.push_back(*agent.session);
    }
  }
  v.pages.get<mission::MissionPageState>().status_text =
      fmt::format("Resuming {}…", selected.row.agent);
  start_mission_job(
      v, cx,
      [target = control_target(v, v.endpoint), agent = selected.row.agent, folder = workspace->cwd,
       n = mission::resume_index(selected.id), open_ids = std::move(open_ids)]() mutable {
        return jobs::mission_resume_job(std::move(target), std::move(agent), std::move(folder), n,
                                        std::move(open_ids));
      });
}

}  // namespace

void mission_go(KorvoView& v, korvo_ui::Context& cx) {
  const auto selected = mission::selected_row(v.pages.get<mission::MissionPageState>());
  if (!selected) return;
  const auto& row = selected->row;
  if (!row.pane) {
    resume_mission_session(v, cx, *selected);
    return;
  }
  close_mission_page(v);
  cx.notify();
  select_session(v, cx, v.endpoint,
                 row.workspace_id.empty() ? std::nullopt : std::optional(row.workspace_id),
                 row.pane);
}

void spawn_mission_action(KorvoView& v, korvo_ui::Context& cx, AgentAction action) {
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  const auto selected = mission::selected_row(page);
  if (!selected) return;
  const auto& row = selected->row;
  if (!row.pane) {
    if (action != AgentAction::Close) return;
    page.dismissed.insert(selected->id);
    page.selection.reset();
    mission_toast(v, cx, ToastLevel::Info, fmt::format("Dismissed {} session", row.agent));
    return;
  }
  if (action == AgentAction::Close && page.pending_close != selected->id) {
    page.pending_close = selected->id;
    cx.notify();
    return;
  }
  page.pending_close.reset();
  page.status_text = fmt::format("{} {}…", jobs::mission_action_verb(action), row.agent);
  start_mission_job(v, cx,
                    [target = control_target(v, v.endpoint), pane = *row.pane, agent = row.agent,
                     action]() mutable {
                      return jobs::mission_action_job(std::move(target), std::move(pane),
                                                      std::move(agent), action);
                    });
}

void spawn_mission_answer(KorvoView& v, korvo_ui::Context& cx) {
  MissionPageState& page = v.pages.get<mission::MissionPageState>();
  std::string text =
      trim_answer(v.pages.get<mission::MissionWindow>().mission_answer->shared_text->text());
  const auto selected = mission::selected_row(page);
  if (!selected || !selected->row.pane) return;
  page.answer_mode = false;
  cx.notify();
  if (text.empty()) return;
  page.status_text = fmt::format("Answering {}…", selected->row.agent);
  start_mission_job(v, cx,
                    [target = control_target(v, v.endpoint), pane = *selected->row.pane,
                     text = std::move(text), agent = selected->row.agent]() mutable {
                      return jobs::mission_answer_job(std::move(target), std::move(pane),
                                                      std::move(text), std::move(agent));
                    });
}

}  // namespace korvo::gui::mission
