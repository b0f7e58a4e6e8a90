// korvo/gui/automations/automations_view.cpp — the automations page's element, its keys and its
// commands (automations_upkeep.cpp holds its part of the pump).
#include "korvo/gui/automations/automations_view.h"

#include <fmt/format.h>

#include <chrono>
#include <utility>

#include "korvo/gui/automations/automations_window_state.h"
#include "korvo/gui/automations/page_keys.h"
#include "korvo/gui/automations/page_render.h"
#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/jobs/automation_jobs.h"
#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/window/menus/machine_picker.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/session/worker_start.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "korvo_ui/window.h"

namespace korvo::gui::automations {
namespace {

using automations::AutomationsPage;
using automations::KeyCommand;

// The callbacks are stored in the element tree and run long after this function returns, so each
// captures its own copy of the weak handle, not a reference to the view. They do no work of their
// own: a click ends in the same functions as the matching key.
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

// A clock set before 1970 gives a negative count, and casting -1 to unsigned would yield
// 18446744073709551615, so zero and below become 0.
std::uint64_t unix_now() {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
  return seconds > 0 ? static_cast<std::uint64_t>(seconds) : 0;
}

}  // namespace

korvo_ui::Element automations_page_content(KorvoView& v, korvo_ui::Window& window) {
  const automations::PageInputs in{.theme = v.theme,
                                   .ui_size = v.settings.ui_font_size,
                                   .terminal_font = v.settings.terminal_font,
                                   .now_unix = unix_now(),
                                   .now = window.app().now(),
                                   .energy = v.settings.energy_mode};
  // render_page reports through this flag whether something on the page is still moving. A frame
  // is requested only then, so a page at rest does not keep redrawing itself.
  bool animating = false;
  korvo_ui::Element page = automations::render_page(
      v.pages.get<automations::AutomationsPage>(), in, listeners(v.self),
      render_machine_picker(v, "automations",
                            v.pages.get<automations::AutomationsPage>().machine_menu_open,
                            [](KorvoView& v) -> bool& {
                              return v.pages.get<automations::AutomationsPage>().machine_menu_open;
                            }),
      animating);
  if (animating) window.request_animation_frame();
  return page;
}

void automations_key(KorvoView& v, const korvo_ui::KeyDownEvent& e, korvo_ui::Context& cx) {
  using Kind = KeyCommand::Kind;
  // page_key decides what the key means and the switch carries it out. Of the modifiers only
  // control is passed on.
  KeyCommand command = automations::page_key(v.pages.get<automations::AutomationsPage>(),
                                             e.keystroke.key, e.keystroke.modifiers.control);
  switch (command.kind) {
    case Kind::Ignored:
      return;
    case Kind::Redraw:
      cx.notify();
      return;
    case Kind::Select:
      // The id may be empty here: Escape with a selection and no open menu arrives as a selection
      // of nothing.
      select_automation(v, cx, std::move(command.id));
      return;
    case Kind::Run:
      // Run and SetEnabled dereference the id without a check, so page_key must fill it for both
      // kinds. The last argument is not read when run is true.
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
  // Must come before the open flag is set, because this call also resets the automations page
  // itself, its selection and footer message included.
  close_transient_ui(v);
  v.pages.get<automations::AutomationsWindow>().open = true;
  cx.notify();
}

void close_automations_page(KorvoView& v) {
  v.pages.get<automations::AutomationsWindow>().open = false;
  // The reset leaves the loaded rows in place, so reopening the page can show the list at once.
  automations::reset(v.pages.get<automations::AutomationsPage>());
}

void select_automation(KorvoView& v, korvo_ui::Context& cx, std::optional<std::string> id) {
  AutomationsPage& page = v.pages.get<automations::AutomationsPage>();
  // Without this check, pressing j on the last row or clicking the selected row again would send
  // another detail request.
  if (id == page.selected) return;
  page.selected = id;
  if (id) {
    spawn_automation_detail(v, cx, *id);
  } else {
    // Emptying the awaited id is what makes an answer still on its way get dropped when it
    // arrives.
    page.detail_id.reset();
    page.detail.reset();
  }
  cx.notify();
}

void automation_action(KorvoView& v, korvo_ui::Context& cx, const std::string& id, bool run,
                       bool enable) {
  AutomationsPage& page = v.pages.get<automations::AutomationsPage>();
  // The name is looked up now and travels with the job, so the outcome names the same automation
  // as this message even if the list changes meanwhile. An automation without a name goes by its
  // id.
  std::string name = automations::display_name(page, id);
  page.action_message = run      ? fmt::format("Requesting a run of {}…", name)
                        : enable ? fmt::format("Enabling {}…", name)
                                 : fmt::format("Pausing {}…", name);
  // The target is worked out here, before the job exists, so the job owns all it needs and never
  // touches the view. Each lambda is mutable because it moves the target out when called, which
  // makes it good for one call only.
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
  AutomationsPage& page = v.pages.get<automations::AutomationsPage>();
  page.last_refresh.reset();
  page.action_message.clear();
  // Calls the loader directly, since select_automation returns early for the id that is already
  // selected.
  if (page.selected) spawn_automation_detail(v, cx, *page.selected);
  cx.notify();
}

}  // namespace korvo::gui::automations
