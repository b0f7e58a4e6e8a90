/*
 * Turns what the user does on the mission page into changes of the view, session switches and
 * background jobs. Clicks arrive through the listeners and keys through mission_key_down, and both
 * end in the same functions, which look up the selected row when they run and do nothing if there
 * is none. A row with a pane is a live agent that can be switched to, acted on or answered; a row
 * without one can be resumed or dismissed. Jobs get copies of what they need and are started with
 * the sending end of the mission results, while status_text holds the busy line.
 */
#include "korvo/gui/window/mission_view.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/dialog_answers.h"
#include "korvo/gui/jobs/mission_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/mission/page_keys.h"
#include "korvo/gui/mission/page_render.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/endpoint_view.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/machine_picker.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/session_attach.h"
#include "korvo/gui/window/session_switch.h"
#include "korvo/gui/window/worker_start.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using mission::AgentAction;
using mission::MissionPageState;
using mission::PageButton;

// Cases that just flip a page flag break to the notify at the end. The others return at once,
// because the functions they call ask for the redraw themselves when they change something.
void press_mission_button(KorvoView& v, korvo_ui::Context& cx, PageButton button) {
  MissionPageState& page = v.pages.mission;
  switch (button) {
    case PageButton::Go:
      mission_go(v, cx);
      return;
    case PageButton::Answer:
      focus_mission_answer(v, cx);
      return;
    case PageButton::Approve:
      spawn_mission_action(v, cx, AgentAction::Approve);
      return;
    case PageButton::Stop:
      spawn_mission_action(v, cx, AgentAction::Stop);
      return;
    case PageButton::Fork:
      spawn_mission_action(v, cx, AgentAction::Fork);
      return;
    case PageButton::Close:
      spawn_mission_action(v, cx, AgentAction::Close);
      return;
    case PageButton::CancelAnswer:
      // The typed text stays in the field; focus_mission_answer empties it before the next answer.
      page.answer_mode = false;
      break;
    case PageButton::SendAnswer:
      spawn_mission_answer(v, cx);
      return;
    case PageButton::HideDetails:
      page.details_open = false;
      break;
    case PageButton::Refresh:
      mission_refresh(v, cx);
      return;
  }
  cx.notify();
}

// The listeners hold the view weakly, so the page's elements don't keep it alive, and a press that
// comes after the view is gone has no effect.
mission::PageListeners mission_listeners(const korvo_ui::WeakEntity<KorvoView>& self) {
  return {
      .click_row =
          [self](const std::string& id, int clicks) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              MissionPageState& page = v.pages.mission;
              // A click count of 2 or more opens the row. The selection is written first because
              // mission_go takes no id and reads the selected row back from the page.
              if (clicks > 1) {
                page.selection = id;
                mission_go(v, cx);
                return;
              }
              page.details_open = true;
              mission::select_row(page, id);
              cx.notify();
            });
          },
      .row_button =
          [self](const std::string& id, PageButton button) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              // The button's row becomes the selection as it is, without the selection rules.
              v.pages.mission.selection = id;
              // Set before the press is handled, so that HideDetails still ends with the details
              // closed. The selection above must also come first, since the actions look up the
              // selected row.
              v.pages.mission.details_open = true;
              press_mission_button(v, cx, button);
            });
          },
      .button =
          [self](PageButton button) {
            // These buttons carry no row id and act on the row that is selected when they are
            // pressed.
            self.update_if_alive(
                [&](KorvoView& v, korvo_ui::Context& cx) { press_mission_button(v, cx, button); });
          },
  };
}

// The redraw is part of the toast: callers such as the dismissal in spawn_mission_action change
// the page and then rely on this notify.
void mission_toast(KorvoView& v, korvo_ui::Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

// Starts a mission job; a refused thread shows its toast and the busy line goes.
void start_mission_job(KorvoView& v, korvo_ui::Context& cx,
                       std::function<jobs::MissionMessage()> job) {
  // Callers write status_text before they come here, so a refused start has to take it away again
  // or the page would go on naming work that never began. After a good start the line stays.
  if (!started_or_toast(v, cx, jobs::start_job(v.results->mission.tx, std::move(job)))) {
    v.pages.mission.status_text.clear();
  }
  cx.notify();
}

// Resumes the session of a row that has no pane. Its workspace must be open on the current
// endpoint, because the job needs that workspace's folder to start the agent in.
void resume_mission_session(KorvoView& v, korvo_ui::Context& cx,
                            const mission::SelectedRow& selected) {
  const EndpointLists lists = endpoint_lists(v, v.endpoint);
  const korvo_client::ShellWorkspace* workspace = nullptr;
  // A missing workspace list ends the same way as an id that isn't in it: the pointer stays null
  // and the user gets the error toast.
  if (lists.workspaces != nullptr) {
    auto it = std::ranges::find(*lists.workspaces, selected.row.workspace_id,
                                &korvo_client::ShellWorkspace::id);
    if (it != lists.workspaces->end()) workspace = &*it;
  }
  if (workspace == nullptr) {
    mission_toast(v, cx, ToastLevel::Error, "That session's workspace is not open");
    return;
  }
  // The sessions that listed agents already hold go along with the job. Agents without a session
  // are skipped, and a missing agent list gives an empty vector.
  std::vector<std::string> open_ids;
  if (lists.agents != nullptr) {
    for (const auto& agent : *lists.agents) {
      if (agent.session) open_ids.push_back(*agent.session);
    }
  }
  v.pages.mission.status_text = fmt::format("Resuming {}…", selected.row.agent);
  // Everything is captured by value, the folder included, because the workspace pointer leads into
  // the view's lists and must not be used once this call is over. The lambda is mutable so that it
  // can move its captures on, which means it can be run once.
  start_mission_job(
      v, cx,
      [target = control_target(v, v.endpoint), agent = selected.row.agent, folder = workspace->cwd,
       n = mission::resume_index(selected.id), open_ids = std::move(open_ids)]() mutable {
        return jobs::mission_resume_job(std::move(target), std::move(agent), std::move(folder), n,
                                        std::move(open_ids));
      });
}

}  // namespace

korvo_ui::Element mission_page_content(KorvoView& v, korvo_ui::Window& window, float width) {
  // Passed on by address in the inputs below, so it has to live until render_page has returned.
  text_input::FieldView answer(v.fields.mission_answer, window);
  const mission::PageInputs in{.theme = v.theme,
                               .ui_size = v.settings.ui_font_size,
                               .now = window.app().now(),
                               .energy = v.settings.energy_mode,
                               .answer_field = &answer};
  // render_page reports through this whether something on the page is still moving. Another frame
  // is requested just for that time, so a still page doesn't keep the window drawing.
  bool animating = false;
  // The machine picker comes with the window's picker of the work pages.
  auto picker = render_machine_picker(
      v, "mission", v.pages.mission.machine_menu_open,
      [](KorvoView& v) -> bool& { return v.pages.mission.machine_menu_open; });
  korvo_ui::Element page = mission::render_page(v.pages.mission, in, mission_listeners(v.self),
                                                std::move(picker), width, animating);
  if (animating) window.request_animation_frame();
  return page;
}

void mission_key_down(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = mission::KeyCommand::Kind;
  const auto& mods = e.keystroke.modifiers;
  // Nothing is changed here for Redraw, so whatever the key altered on the page has been altered
  // inside page_key by the time it returns.
  const mission::KeyCommand command =
      mission::page_key(v.pages.mission, e.keystroke.key, mods.shift, mods.control);
  switch (command.kind) {
    case Kind::Ignored:
      return;
    case Kind::Redraw:
      cx.notify();
      return;
    case Kind::Go:
      mission_go(v, cx);
      return;
    case Kind::Answer:
      focus_mission_answer(v, cx);
      return;
    case Kind::SendAnswer:
      spawn_mission_answer(v, cx);
      return;
    case Kind::Act:
      spawn_mission_action(v, cx, command.action);
      return;
    case Kind::Refresh:
      mission_refresh(v, cx);
      return;
    case Kind::Close:
      // close_mission_page has no context to redraw with, so the notify must follow it here, as it
      // does in mission_go.
      close_mission_page(v);
      cx.notify();
      return;
  }
}

// Opening the answer field doesn't move the focus itself: focus_mission_answer sets answer_mode,
// and this function then names the field as the target. Cancelling or sending clears the flag and
// the answer is none again.
std::optional<korvo_ui::FocusHandle> mission_focus_target(KorvoView& v) {
  if (!v.page_flags.mission_open || !v.pages.mission.answer_mode) return std::nullopt;
  return v.fields.mission_answer->focus;
}

void open_mission_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.page_flags.mission_open = true;
  cx.notify();
}

// The open flag and the page's own state are closed together. Callers must ask for the redraw.
void close_mission_page(KorvoView& v) {
  v.page_flags.mission_open = false;
  v.pages.mission.close();
}

void mission_refresh(KorvoView& v, korvo_ui::Context& cx) {
  v.pages.mission.refresh();
  cx.notify();
}

// Goes to the selected agent: a row without a pane is resumed as a job and the page stays open,
// while a row with one closes the page and switches the window to that pane.
void mission_go(KorvoView& v, korvo_ui::Context& cx) {
  const auto selected = mission::selected_row(v.pages.mission);
  if (!selected) return;
  const auto& row = selected->row;
  if (!row.pane) {
    resume_mission_session(v, cx, *selected);
    return;
  }
  close_mission_page(v);
  cx.notify();
  // An empty workspace id means that none is known and is passed as an absent value, so the switch
  // never looks for a workspace named "".
  select_session(v, cx, v.endpoint,
                 row.workspace_id.empty() ? std::nullopt : std::optional(row.workspace_id),
                 row.pane);
}

// Runs an action on the selected row. Approve, Stop and Fork start a job at once, while Close on a
// live agent has to be pressed twice.
void spawn_mission_action(KorvoView& v, korvo_ui::Context& cx, AgentAction action) {
  MissionPageState& page = v.pages.mission;
  const auto selected = mission::selected_row(page);
  if (!selected) return;
  const auto& row = selected->row;
  if (!row.pane) {
    // Without a pane there is no agent to act on, so the other actions are ignored. Close just
    // hides the row at the first press: its id joins the dismissed set and the selection is
    // dropped with it.
    if (action != AgentAction::Close) return;
    page.dismissed.insert(selected->id);
    page.selection.reset();
    mission_toast(v, cx, ToastLevel::Info, fmt::format("Dismissed {} session", row.agent));
    return;
  }
  // The first Close on row "a" stores "a" and stops here; a second Close on "a" finds its own id
  // and goes on. Moving to row "b" in between makes the next press arm "b" instead, so no agent is
  // closed by a single press.
  if (action == AgentAction::Close && page.pending_close != selected->id) {
    page.pending_close = selected->id;
    cx.notify();
    return;
  }
  // Reached by each action that goes ahead, so a Stop between two Close presses disarms the close
  // and it takes two presses again.
  page.pending_close.reset();
  page.status_text = fmt::format("{} {}…", jobs::mission_action_verb(action), row.agent);
  start_mission_job(v, cx,
                    [target = control_target(v, v.endpoint), pane = *row.pane, agent = row.agent,
                     action]() mutable {
                      return jobs::mission_action_job(std::move(target), std::move(pane),
                                                      std::move(agent), action);
                    });
}

void focus_mission_answer(KorvoView& v, korvo_ui::Context& cx) {
  MissionPageState& page = v.pages.mission;
  const auto selected = mission::selected_row(page);
  // An answer needs a pane to be sent to, so answer mode isn't entered for a session that could
  // only be resumed.
  if (!selected || !selected->row.pane) return;
  v.fields.mission_answer.update(
      [](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text("", fcx); });
  page.pending_close.reset();  // any other action disarms a close
  page.details_open = true;
  page.answer_mode = true;
  cx.notify();
}

// Sends the typed answer to the selected agent. If the row is gone or has no pane, it returns
// before answer mode ends, so the field and its text stay.
void spawn_mission_answer(KorvoView& v, korvo_ui::Context& cx) {
  MissionPageState& page = v.pages.mission;
  std::string text = trim_answer(v.fields.mission_answer->shared_text->text());
  const auto selected = mission::selected_row(page);
  if (!selected || !selected->row.pane) return;
  page.answer_mode = false;
  cx.notify();
  // Answer mode is already off at this point, so sending an empty answer, or one that trimming
  // leaves empty, works like a cancel and starts no job.
  if (text.empty()) return;
  page.status_text = fmt::format("Answering {}…", selected->row.agent);
  start_mission_job(v, cx,
                    [target = control_target(v, v.endpoint), pane = *selected->row.pane,
                     text = std::move(text), agent = selected->row.agent]() mutable {
                      return jobs::mission_answer_job(std::move(target), std::move(pane),
                                                      std::move(text), std::move(agent));
                    });
}

}  // namespace korvo::gui
