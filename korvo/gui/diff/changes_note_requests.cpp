// korvo/gui/diff/changes_note_requests.cpp — the Changes view's note commands (adding, editing,
// deleting, resolving and sending notes), each with its status on the page until the worker's
// answer, and the start they share with staging (changes_staging.cpp).
#include "korvo/gui/diff/changes_note_requests.h"

#include <fmt/format.h>

#include <optional>
#include <utility>

#include "korvo/gui/diff/changes_actions.h"
#include "korvo/gui/diff/changes_view_state.h"
#include "korvo/gui/diff/changes_window_state.h"
#include "korvo/gui/diff/note_requests.h"
#include "korvo/gui/jobs/changes_jobs.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/tab_bar/tab_list.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::diff {
namespace {

using diff_model::DiffState;
using korvo_ui::Context;

DiffState& note_page_of(KorvoView& v) { return v.pages.get<diff::ChangesView>().diff; }

void note_toast(KorvoView& v, Context& cx, ToastLevel level, std::string text) {
  v.toasts.push(level, std::nullopt, std::move(text), cx.app().now());
  cx.notify();
}

// For commands turned down while they are planned, before any worker starts. The refusal itself
// says whether it is an error or just information.
void show_refusal(KorvoView& v, Context& cx, diff::Refusal refusal) {
  note_toast(v, cx, refusal.error ? ToastLevel::Error : ToastLevel::Info, std::move(refusal.text));
}

}  // namespace

bool start_changes_command(KorvoView& v, Context& cx, std::string status,
                           std::function<jobs::ChangesMessage()> job) {
  // Replaces the status of any earlier command. If the thread does not start, the line is cleared
  // below, not set back to that earlier text.
  note_page_of(v).status = std::move(status);
  cx.notify();
  if (started_or_toast(v, cx, jobs::start_job(v.results->changes.tx, std::move(job)))) return true;
  note_page_of(v).status.clear();
  return false;
}

void diff_save_note(KorvoView& v, Context& cx) {
  // The plan has three outcomes: a refusal to show, an empty plan with nothing to send, or a note
  // to add or edit.
  auto plan = diff::plan_save(note_page_of(v),
                              v.pages.get<diff::ChangesWindow>().change_note->shared_text->text());
  if (!plan) return show_refusal(v, cx, std::move(plan.error()));
  // Comes before the empty check, so the page is redrawn even when no worker starts.
  cx.notify();
  if (!*plan) return;
  // Worked out here, before the worker starts, and captured by value, so the job does not touch
  // the view from its own thread.
  auto target = control_target(v, v.endpoint);
  if (auto* add = std::get_if<diff::AddNote>(&**plan)) {
    start_changes_command(v, cx, "Adding note…", [target, add = std::move(*add)] {
      return jobs::add_note(target, add.path, add.layer, add.anchor, add.kind, add.body);
    });
  } else {
    // std::get throws if the plan holds anything but an edit, so a third kind of plan needs its
    // own branch above.
    auto& edit = std::get<diff::EditNote>(**plan);
    start_changes_command(v, cx, "Saving note…", [target, edit = std::move(edit)] {
      return jobs::edit_note(target, edit.id, edit.body);
    });
  }
}

void diff_delete_note(KorvoView& v, Context& cx, const std::string& id) {
  // The first press on a note ends here as a refusal. Pressing D on one note, moving down, then
  // pressing D twice removes only the second note.
  if (auto pressed = diff::press_delete(note_page_of(v), id); !pressed) {
    return show_refusal(v, cx, std::move(pressed.error()));
  }
  // `id` is copied into the job, since the caller's string may be gone by the time the worker
  // runs.
  start_changes_command(v, cx, "Deleting note…", [target = control_target(v, v.endpoint), id] {
    return jobs::remove_note(target, id);
  });
}

// No plan and no second press: the request starts at once, and `resolve` picks both the status
// text and the direction.
void diff_toggle_resolved(KorvoView& v, Context& cx, const std::string& id, bool resolve) {
  start_changes_command(v, cx, resolve ? "Resolving…" : "Reopening…",
                        [target = control_target(v, v.endpoint), id, resolve] {
                          return jobs::resolve_note(target, id, resolve);
                        });
}

std::vector<std::size_t> diff_agent_choices(const KorvoView& v) {
  // With no active workspace the order is computed without one. The id is passed as a view,
  // borrowed for this call only.
  const auto* active = active_workspace(v);
  return diff::agent_order(v.lists.agents,
                           active ? std::optional<std::string_view>(active->id) : std::nullopt);
}

void diff_send_notes(KorvoView& v, Context& cx) {
  // The order holds positions in `v.lists.agents`, so both must go to the plan together, from the
  // same moment.
  const auto order = diff_agent_choices(v);
  auto plan = diff::plan_send(note_page_of(v), v.lists.agents, order);
  cx.notify();
  if (!plan) return show_refusal(v, cx, std::move(plan.error()));
  if (!*plan) return;
  diff::SendPlan send = **std::move(plan);
  // Built in its own statement because the next call moves `send` into the job, and the order in
  // which arguments are evaluated is not fixed.
  std::string status = fmt::format("Sending to {}…", send.label);
  start_changes_command(v, cx, std::move(status),
                        [target = control_target(v, v.endpoint), send = std::move(send)] {
                          return jobs::send_notes(target, send.pane, send.label, send.ids);
                        });
}

}  // namespace korvo::gui::diff
