/*
 * Turns presses on the overview's agent rows and reply box into changes of one shared ReplyWait,
 * which sits on OverviewPage, while the text field sits on OverviewWindow. Opening fills the
 * wait's target and starts a lookup; Send and Stop read that target, resolve the machine's
 * control, and hand a job what it needs before the wait is dropped. When no control is found, the
 * failure goes into the target's status, so the box stays open and shows it.
 */
#include "korvo/gui/overview/overview_reply_actions.h"

#include <string>
#include <utility>

#include "korvo/gui/jobs/overview_jobs.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_upkeep.h"
#include "korvo/gui/overview/overview_window.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::overview {
namespace {

constexpr std::string_view kNoDaemonHere = "Couldn't reach that machine's daemon.";
constexpr std::string_view kBlockedState = "blocked";

ReplyWait& reply_of(KorvoView& v) { return v.pages.get<OverviewPage>().reply; }

void show_unreachable(ReplyWait& wait) {
  wait.target->status = {ReplyStatus::Kind::Failed, std::string(kNoDaemonHere)};
}

}  // namespace

void on_agent_row_click(KorvoView& v, korvo_ui::Context& cx, const OverviewAgentEntry& entry,
                        bool replies_allowed) {
  if (!replies_allowed) {
    open_overview_session(v, cx, entry.machine, std::nullopt, entry.pane);
    return;
  }
  toggle_overview_reply(v, cx, entry);
}

void toggle_overview_reply(KorvoView& v, korvo_ui::Context& cx, const OverviewAgentEntry& entry) {
  ReplyWait& wait = reply_of(v);
  if (wait.is_for(entry.pane, entry.machine)) {
    wait.drop();
    cx.notify();
    return;
  }
  // stop_armed isn't set below, so the disarmed Stop of a newly opened box comes from this drop.
  // It also has to run before the target is assigned, not after.
  wait.drop();
  wait.target = OverviewReply{
      .label = entry.title,
      .pane = entry.pane,
      .endpoint = entry.machine,
      .transcript = TranscriptHint{entry.machine_or_local, entry.agent_kind, entry.folder,
                                   entry.session},
      .status = {},
  };
  // Set before spawn_reply_lookup, which reads it: a "blocked" agent gets a lookup without a
  // transcript hint.
  wait.blocked = entry.status == kBlockedState;
  wait.input_focused = true;
  TextField& field = v.pages.get<OverviewWindow>().overview_reply;
  field.update([](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("", fcx); });
  field->focus.focus(v.window);
  // Can write Failed into the new status at once when no control is found; the notify after it
  // draws either outcome.
  spawn_reply_lookup(v, cx);
  cx.notify();
}

void send_overview_reply(KorvoView& v, korvo_ui::Context& cx) {
  const std::string text(korvo_client::unicode::trim_white_space(
      v.pages.get<OverviewWindow>().overview_reply->shared_text->text()));
  ReplyWait& wait = reply_of(v);
  if (text.empty() || !wait.target) return;
  auto control = control_target(v, wait.target->endpoint);
  if (!control) {
    show_unreachable(wait);
    cx.notify();
    return;
  }
  // The job owns its pane and text, so dropping the wait or emptying the field while it runs can't
  // change what is sent.
  auto job = [control = std::move(control), pane = wait.target->pane, text]() mutable {
    return jobs::send_reply(std::move(control), std::move(pane), std::move(text));
  };
  // Success means only that the job started. If it didn't, the target and the typed text stay, and
  // Send can be pressed again.
  if (started_or_toast(v, cx, jobs::start_job(v.results->overview.tx, std::move(job)))) {
    wait.drop();
  }
  cx.notify();
}

void stop_overview_agent(KorvoView& v, korvo_ui::Context& cx) {
  ReplyWait& wait = reply_of(v);
  if (!wait.target) return;
  if (!wait.stop_armed) {
    wait.stop_armed = true;
    cx.notify();
    return;
  }
  auto control = control_target(v, wait.target->endpoint);
  if (!control) {
    // Disarmed here, so the next press has to arm Stop again. When the control is found but the
    // job can't start, the flag stays set and the next press tries at once.
    wait.stop_armed = false;
    show_unreachable(wait);
    cx.notify();
    return;
  }
  auto job = [control = std::move(control), pane = wait.target->pane,
              label = wait.target->label]() mutable {
    return jobs::stop_agent(std::move(control), std::move(pane), std::move(label));
  };
  if (started_or_toast(v, cx, jobs::start_job(v.results->overview.tx, std::move(job)))) {
    wait.drop();
  }
  cx.notify();
}

void open_reply_target(KorvoView& v, korvo_ui::Context& cx) {
  const ReplyWait& wait = reply_of(v);
  if (!wait.target) return;
  open_overview_session(v, cx, wait.target->endpoint, std::nullopt, wait.target->pane);
}

bool reply_keys_active(const KorvoView& v) {
  // Read straight from the page, since reply_of takes a view that isn't const.
  const ReplyWait& wait = v.pages.get<OverviewPage>().reply;
  return v.pages.get<OverviewWindow>().open && wait.target && wait.input_focused;
}

void leave_reply_input(KorvoView& v) {
  // The flag and the window's real focus are separate and have to move together. The target stays,
  // so the box remains open while reply_keys_active turns false.
  reply_of(v).input_focused = false;
  v.focus_handle.focus(v.window);
}

void escape_overview_reply(KorvoView& v) {
  ReplyWait& wait = reply_of(v);
  if (wait.stop_armed) {
    wait.stop_armed = false;
    return;
  }
  wait.drop();
}

}  // namespace korvo::gui::overview
