// korvo/gui/settings/machine_handlers.cpp — the REMOTE MACHINES section's clicks, its action
// worker and the pump step that takes the worker's answers.
#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/machines/machine_action.h"
#include "korvo/gui/machines/machine_actions.h"
#include "korvo/gui/settings/machines_section.h"
#include "korvo/gui/settings/machines_section_state.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/arrival.h"

namespace korvo::gui::settings_page {
namespace {

using machines::MachineAction;

MachinesSection& section(KorvoView& v) { return v.pages.get<MachinesSection>(); }

// Replaces the settings page's single notice, so a new question or progress text overwrites the
// one before.
void set_status(KorvoView& v, std::string text) {
  v.pages.get<SettingsWindow>().notice = std::move(text);
}

// Toggle and update end every pending confirmation.
void clear_confirmations(MachinesSection& s) {
  s.remove_confirm.reset();
  s.prompts.stop_confirm.reset();
  s.prompts.restart_confirm.reset();
}

}  // namespace

void click_toggle(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  MachinesSection& s = section(v);
  // One action runs at a time for the whole section, whichever machine it is for; until its answer
  // is taken, clicks on every machine are ignored.
  if (s.action_running) return;
  const auto machine = std::find_if(v.machines.begin(), v.machines.end(),
                                    [&](const auto& m) { return m.id == id; });
  // A machine that has left the window's list since the row was drawn is ignored, and pending
  // questions stay as they are.
  if (machine == v.machines.end()) return;
  clear_confirmations(s);
  // The direction comes from the window's current list, not from what the clicked row showed.
  if (machine->enabled) {
    spawn_machine_action(v, cx, id, {MachineAction::Disable{id}});
  } else {
    spawn_machine_action(v, cx, id, {MachineAction::Enable{id}});
  }
  cx.notify();
}

void click_update(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  MachinesSection& s = section(v);
  if (s.action_running) return;
  clear_confirmations(s);
  spawn_machine_action(v, cx, id, {MachineAction::Update{id}});
  cx.notify();
}

void click_remove(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  MachinesSection& s = section(v);
  if (s.action_running) return;
  // The pending question is kept as a machine's ID, so only a second click on the same machine
  // confirms. With `a` pending, a click on `b` asks about `b` instead.
  if (s.remove_confirm == id) {
    // The question ends before the start is tried, so if the thread is refused, removing takes two
    // clicks again.
    s.remove_confirm.reset();
    spawn_machine_action(v, cx, id, {MachineAction::Remove{id}});
  } else {
    clear_confirmations(s);
    s.remove_confirm = id;
    set_status(v, fmt::format("Remove `{}`? Click Confirm to delete the profile.", id));
  }
  cx.notify();
}

// Works in two clicks like removal: the first asks, and the second on the same machine starts the
// action.
void click_stop(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  MachinesSection& s = section(v);
  if (s.action_running) return;
  if (s.prompts.stop_confirm == id) {
    s.prompts.stop_confirm.reset();
    spawn_machine_action(v, cx, id, {MachineAction::StopAndUpgrade{id}});
  } else {
    // Asking to stop withdraws the other two questions, so the notice and the button waiting for a
    // second click belong together.
    s.remove_confirm.reset();
    s.prompts.restart_confirm.reset();
    s.prompts.stop_confirm = id;
    set_status(v, fmt::format("Stop `{}`'s daemon? Its panes end (the session is saved). Click "
                              "Confirm stop to continue.",
                              id));
  }
  cx.notify();
}

void click_restart(KorvoView& v, korvo_ui::Context& cx, const std::string& id) {
  MachinesSection& s = section(v);
  if (s.action_running) return;
  if (s.prompts.restart_confirm == id) {
    s.prompts.restart_confirm.reset();
    spawn_machine_action(v, cx, id, {MachineAction::Restart{id}});
  } else {
    // As with a stop, the new question takes the place of a pending removal or stop.
    s.remove_confirm.reset();
    s.prompts.stop_confirm.reset();
    s.prompts.restart_confirm = id;
    set_status(v, fmt::format("Restart `{}`? This stops every pane in its session. Click Confirm "
                              "restart to continue.",
                              id));
  }
  cx.notify();
}

// Starts the worker for an action the click handlers have already let through; it does not check
// for a running action itself.
void spawn_machine_action(KorvoView& v, korvo_ui::Context& cx, const std::string& id,
                          MachineAction action) {
  MachinesSection& s = section(v);
  // The job owns its sender, home, session and action, so it runs without touching the view and
  // answers only through the channel.
  auto started = jobs::spawn_job([tx = s.results.tx, home = v.daemon_home,
                                  session = v.session_name, action = std::move(action)] {
    jobs::post(tx, machines::run_machine_action(home, session, action));
  });
  // A refused thread leaves the section unmarked, so the next click can try again; marking it
  // first would block every button with no answer to come.
  if (!started_or_toast(v, cx, started)) return;
  s.action_running = id;
  set_status(v, "Running…");
}

bool apply_machine_action_results(KorvoView& v, korvo_ui::Context& cx) {
  MachinesSection& s = section(v);
  bool changed = false;
  // Takes every answer waiting in the queue, not just one per call.
  while (auto result = s.results.rx.try_recv()) {
    // Frees the buttons whether the action succeeded or failed, since the result is not examined
    // first.
    s.action_running.reset();
    s.prompts.apply(*result);
    // The catalog may have changed: every window reads its machine list again (steps 3 and 25),
    // the idle ones woken for it.
    v.shell.ports().stores->bump_machine_revision();
    // Signalled after the revision is raised, so a window woken by it finds the new number.
    korvo_client::arrival::process_wide().signal();
    SettingsWindow& page = v.pages.get<SettingsWindow>();
    // An open page shows the result in place of the progress text; otherwise a toast carries it,
    // because the notice would not be seen.
    if (page.open) {
      page.notice = result->message();
    } else {
      v.toasts.push(ToastLevel::Info, std::nullopt, result->message(), cx.app().now());
    }
    changed = true;
  }
  // True when at least one answer was applied, false when the queue was empty.
  return changed;
}

void drop_remove_confirm_on_key(KorvoView& v, const korvo_ui::KeyPress& press) {
  // A modifier pressed alone, Shift among them, arrives without a key name.
  if (press.key.empty() || press.key == "shift" || press.key == "escape") return;
  // Only the removal question ends on a key; a pending stop or restart outlasts it.
  section(v).remove_confirm.reset();
}

}  // namespace korvo::gui::settings_page
