// korvo/gui/window/shell/app_shell.cpp — the shell itself: what it holds, its list of main windows,
// the menus and the quit.
#include "korvo/gui/window/shell/app_shell.h"

#include <QtCore/QThread>
#include <QtGui/QGuiApplication>

#include <algorithm>

#include "korvo/ctl/server.h"
#include "korvo/gui/window/menus/app_menus.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/shell/app_shell_parts.h"
#include "korvo/gui/window/shell/process_values.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/platform/color_scheme_portal.h"
#include "korvo_ui/main_window.h"

namespace korvo::gui {
namespace {

// The default source for app_is_active(). On an answer of 2, application_active() falls back on
// the asking window's focus, so application_active(true) is then true.
int platform_app_activity() {
  // Only the UI thread may ask the application.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) return 2;
  return QGuiApplication::applicationState() == Qt::ApplicationActive ? 1 : 0;
}

}  // namespace

// The portal's callback captures `this` unguarded because the shell owns the portal.
// `color_scheme_` is declared after `main_windows_`, so the list exists before the callback can
// use it and outlives the portal on destruction.
AppShell::AppShell(korvo_ui::App& ui, StartContext start, AppPorts ports, const WindowParts& parts)
    : ui_(ui),
      start_(std::move(start)),
      ports_(std::move(ports)),
      parts_(parts),
      app_activity_(&platform_app_activity),
      color_scheme_(
          std::make_unique<platform::ColorSchemePortal>([this] { wake_main_windows(); })) {
  // Every window takes over a change of the shared settings at its next pass: wake them all.
  start_.settings.on_write([weak = std::weak_ptr(self_)] {
    // The settings are shared and may outlive the shell, so this callback holds a weak handle and
    // does nothing once the shell is gone.
    if (const auto self = weak.lock()) (*self)->wake_main_windows();
  });
}

// Defined here and not in the header, where the types behind several unique_ptr members are only
// declared; deleting them needs the full types.
AppShell::~AppShell() = default;

std::optional<bool> AppShell::desktop_prefers_dark() const { return color_scheme_->prefers_dark(); }

void AppShell::wake_main_windows() const {
  for (auto& view : main_views()) wake_tick(view.get());
}

void AppShell::destroy_main_windows() {
  // A window that has already closed left a null pointer, which delete ignores. The handler
  // open_main_window connects to `destroyed` merely defers its work, so it does not change the
  // list during this loop.
  for (MainEntry& e : main_windows_) delete e.widget.data();
  main_windows_.clear();
}

void AppShell::forget_closed() {
  std::erase_if(main_windows_, [](const MainEntry& e) { return e.widget.isNull(); });
}

// Returns strong handles in a list of its own, so a caller can update views without walking
// `main_windows_` itself. Entries of closed windows may still be in that list and are skipped
// here.
std::vector<korvo_ui::Entity<KorvoView>> AppShell::main_views() const {
  std::vector<korvo_ui::Entity<KorvoView>> views;
  for (const MainEntry& e : main_windows_) {
    if (e.widget.isNull()) continue;
    if (auto view = e.view.upgrade()) views.push_back(std::move(*view));
  }
  return views;
}

std::optional<korvo_ui::Entity<KorvoView>> AppShell::view_of(const korvo_ui::Window& window) const {
  for (const MainEntry& e : main_windows_) {
    if (e.widget.isNull() || &e.widget->window() != &window) continue;
    // The window matched, so the search ends here, even if its view is already gone and the result
    // is empty.
    return e.view.upgrade();
  }
  return std::nullopt;
}

korvo_ui::Window* AppShell::with_window() const { return ui_.active_window(); }

void AppShell::install_menus(bool energy_mode) { ui_.set_menus(rebuild_app_menus(energy_mode)); }

void AppShell::on_quit() {
  for (auto& view : main_views()) {
    view.update([](KorvoView& v, korvo_ui::Context&) { v.on_quit(); });
  }
  // With `menu_bar` on, an ordinary quit leaves a helper; after a quit picked from the windowless
  // status item the flag is set and none is spawned.
  if (start_.settings.get().menu_bar && !no_menubar_helper()) {
    ports_.menubar_helper->spawn(start_.launch);
  }
}

}  // namespace korvo::gui
