// korvo/gui/window/shell/app_shell_ctl.cpp — the shell's side of the control socket: serving it,
// and handing each request to the main window it names.
#include "korvo/gui/window/shell/app_shell.h"

#include <functional>
#include <memory>
#include <utility>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/reply.h"
#include "korvo/gui/window/ctl/ctl_requests.h"
#include "korvo/gui/window/shell/app_shell_parts.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/main_window.h"

namespace korvo::gui {

void AppShell::serve_control_socket() {
  // The hand-off pass runs when a client thread has handed a request over, not on a timer: an
  // idle process stays asleep. The pass is owned here, so a wake-up after the shell is gone
  // finds nothing to run.
  auto drain = std::make_shared<std::function<void()>>([this] {
    if (requests_ && !ctl::serve_available(*ctl_host_, *requests_)) requests_.reset();
  });
  ctl_drain_ = drain;
  ctl_host_ = std::make_unique<CtlHost>(*this);
  auto served =
      ctl::serve(start_.config_dir, {}, [poster = ui_.ui_poster(), weak = std::weak_ptr(drain)] {
        poster.post([weak] {
          if (auto pass = weak.lock()) (*pass)();
        });
      });
  if (served) requests_ = std::make_unique<ctl::Requests>(std::move(*served));
}

const AppShell::MainEntry* AppShell::entry_of(std::uint64_t id) const {
  for (const MainEntry& e : main_windows_) {
    if (e.id == id && !e.widget.isNull()) return &e;
  }
  return nullptr;
}

std::optional<ctl::WindowHost::WindowId> AppShell::CtlHost::active_window() {
  const korvo_ui::Window* active = shell_.ui_.active_window();
  for (const MainEntry& e : shell_.main_windows_) {
    if (!e.widget.isNull() && &e.widget->window() == active) return e.id;
  }
  return std::nullopt;
}

std::vector<ctl::WindowHost::WindowId> AppShell::CtlHost::windows() {
  shell_.forget_closed();
  std::vector<WindowId> ids;
  for (const MainEntry& e : shell_.main_windows_) ids.push_back(e.id);
  return ids;
}

bool AppShell::CtlHost::is_main_window(WindowId window) {
  const MainEntry* e = shell_.entry_of(window);
  return e != nullptr && e->view.upgrade().has_value();
}

std::expected<ctl::HandlerOutcome, std::string> AppShell::CtlHost::handle_request(
    WindowId window, const ctl::Request& request, std::shared_ptr<ctl::ReplySlot> slot) {
  const MainEntry* e = shell_.entry_of(window);
  const auto view = e == nullptr ? std::nullopt : e->view.upgrade();
  if (!view) return std::unexpected(std::string("window not found"));
  return view->update([&](KorvoView& v, korvo_ui::Context& cx) {
    return handle_ctl_request(v, request, std::move(slot), cx);
  });
}

}  // namespace korvo::gui
