#include "korvo/gui/window/automations_view.h"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "korvo/gui/automations/page_keys.h"
#include "korvo/gui/automations/page_render.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/jobs/automation_jobs.h"
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/command_workers.h"
#include "korvo/gui/window/endpoints.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/machine_picker.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/process_values.h"
#include "korvo/gui/window/session_attach.h"
#include "korvo/gui/window/worker_start.h"
#include "korvo_ui/window.h"

namespace korvo::gui {
namespace {

using automations::AutomationsPage;
using automations::KeyCommand;

automations::PageListeners listeners(const korvo_ui::WeakEntity<KorvoView>& self) {
  return {
      .select =
          [self](std::optional<std::string> id) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              select_automation(v, cx, std::move(id));
            });
          },
      .act =
          [self](const std::string& id, bool run, bool enable) {
            self.update_if_alive([&](KorvoView& v, korvo_ui::Context& cx) {
              automation_action(v, cx, id, run, enable);
            });
          },
      .refresh =
          [self] {
            self.update_if_alive(
                [](KorvoView& v, korvo_ui::Context& cx) { refresh_automations(v, cx); });
          },
  };
}

std::uint64_t unix_now() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

void apply_detail(AutomationsPage& page, jobs::AutomationDetailReply reply) {
  // A late answer for an automation no longer waited for is dropped.
  if (page.detail_id != reply.id) return;
  if (reply.detail) {
    page.detail = std::move(*reply.detail);
  } else {
    page.detail = automations::DetailError{std::move(reply.detail.error())};
  }
}

}  // namespace

korvo_ui::Element automations_page_content(KorvoView& v, korvo_ui::Window& window) {
  const automations::PageInputs in{.theme = v.theme,
                                   .ui_size = v.settings.ui_font_size,
                                   .terminal_font = v.settings.terminal_font,
                                   .now_unix = unix_now(),
                                   .now = window.app().now(),
                                   .energy = v.settings.energy_mode};
  bool animating = false;
  korvo_ui::Element page = automations::render_page(
      v.pages.automations, in, listeners(v.self),
      render_machine_picker(
          v, "automations", v.pages.automations.machine_menu_open,
          [](KorvoView& v) -> bool& { return v.pages.automations.machine_menu_open; }),
      animating);
  if (animating) window.request_animation_frame();
  return page;
}

void automations_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = KeyCommand::Kind;
  KeyCommand command =
      automations::page_key(v.pages.automations, e.keystroke.key, e.keystroke.modifiers.control);
  switch (command.kind) {
    case Kind::Ignored:
      return;
    case Kind::Redraw:
      cx.notify();
      return;
    case Kind::Select:
      select_automation(v, cx, std::move(command.id));
      return;
    case Kind::Run:
      automation_action(v, cx, *command.id, true, false);
      return;
    case Kind::SetEnabled:
      automation_action(v, cx, *command.id, false, command.enable);
      return;
    case Kind::Refresh:
      refresh_automations(v, cx);
      return;
    case Kind::Close:
      close_automations_page(v);
      cx.notify();
      return;
  }
}

void open_automations_page(KorvoView& v, korvo_ui::Context& cx) {
  close_transient_ui(v);
  v.page_flags.automations_open = true;
  cx.notify();
}

void close_automations_page(KorvoView& v) {
  v.page_flags.automations_open = false;
  automations::reset(v.pages.automations);
}

void select_automation(KorvoView& v, korvo_ui::Context& cx, std::optional<std::string> id) {
  AutomationsPage& page = v.pages.automations;
  if (id == page.selected) return;
  page.selected = id;
  if (id) {
    spawn_automation_detail(v, cx, *id);
  } else {
    page.detail_id.reset();
    page.detail.reset();
  }
  cx.notify();
}

void automation_action(KorvoView& v, korvo_ui::Context& cx, const std::string& id, bool run,
                       bool enable) {
  AutomationsPage& page = v.pages.automations;
  std::string name = automations::display_name(page, id);
  page.action_message = run      ? fmt::format("Requesting a run of {}…", name)
                        : enable ? fmt::format("Enabling {}…", name)
                                 : fmt::format("Pausing {}…", name);
  auto target = control_target(v, v.endpoint);
  std::function<jobs::AutomationsMessage()> job;
  if (run) {
    job = [target = std::move(target), id, name = std::move(name)]() mutable {
      return jobs::run_automation_job(std::move(target), id, name);
    };
  } else {
    job = [target = std::move(target), id, name = std::move(name), enable]() mutable {
      return jobs::set_automation_enabled_job(std::move(target), id, name, enable);
    };
  }
  started_or_toast(v, cx, jobs::start_job(v.results->automations.tx, std::move(job)));
  cx.notify();
}

void refresh_automations(KorvoView& v, korvo_ui::Context& cx) {
  AutomationsPage& page = v.pages.automations;
  page.last_refresh.reset();
  page.action_message.clear();
  if (page.selected) spawn_automation_detail(v, cx, *page.selected);
  cx.notify();
}

bool apply_automation_results(KorvoView& v, korvo_ui::Context& cx) {
  bool changed = false;
  AutomationsPage& page = v.pages.automations;
  while (auto message = v.results->automations.rx.try_recv()) {
    if (auto* reply = std::get_if<jobs::AutomationDetailReply>(&*message)) {
      apply_detail(page, std::move(*reply));
      changed = true;
    } else if (auto* outcome = std::get_if<jobs::ActionOutcome>(&*message)) {
      // The footer is the only feedback; the list is asked for again at the next tick, and
      // the open detail at once, since the action changed it.
      page.action_message = std::move(outcome->text);
      page.last_refresh.reset();
      if (page.selected) spawn_automation_detail(v, cx, *page.selected);
      changed = true;
    } else if (auto* fetched = std::get_if<jobs::AutomationsSnapshot>(&*message)) {
      if (automations::apply_snapshot(page, fetched->generation, std::move(fetched->snapshot),
                                      cx.app().now())) {
        changed = true;
      }
    }
  }
  return changed;
}

bool keep_automations_fresh(KorvoView& v, korvo_ui::Context& cx) {
  if (!v.page_flags.automations_open) return false;
  AutomationsPage& page = v.pages.automations;
  const std::uint64_t generation = page.generation;
  automations::set_machine(page, endpoint_key(v.endpoint));
  const bool switched = page.generation != generation;
  const Instant now = cx.app().now();
  if (page.in_flight || !automations::refresh_due(page, app_active(), now)) return switched;
  auto target = control_target(v, v.endpoint);
  if (!target) {
    page.error = "No control connection to this machine";
    page.last_refresh = now;
    return true;
  }
  auto job = [target = std::move(target), generation = page.generation]() mutable {
    return jobs::automations_snapshot_job(std::move(target), generation);
  };
  if (started_or_toast(v, cx, jobs::start_job(v.results->automations.tx, std::move(job)))) {
    page.in_flight = true;
  } else {
    page.last_refresh = now;  // the next try waits one interval
  }
  return true;
}

}  // namespace korvo::gui
