// korvo/gui/window/shell/app_shell_open.cpp — opening a main window: its widget, its view and the
// hook that runs when the last one has closed.
#include "korvo/gui/window/shell/app_shell.h"

#include <utility>

#include "korvo/gui/window/shell/app_shell_parts.h"
#include "korvo/gui/window/shell/dock_badge.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/main_window.h"

namespace korvo::gui {

// The widget gets its size, title and geometry before the view is built on its window, and is
// shown once the view is its root and the entry is listed.
korvo_ui::Entity<KorvoView> AppShell::open_main_window(const WindowBounds& bounds,
                                                       const LaunchTarget& target) {
  auto* widget = new korvo_ui::MainWindow(
      ui_, QSize(static_cast<int>(bounds.rect.width()), static_cast<int>(bounds.rect.height())));
  korvo_ui::Window& window = widget->window();
  window.set_title(dock_badge::badged_title("korvo"));
  window.set_minimum_size(QSizeF(kMinWindowWidth, kMinWindowHeight));
  window.set_geometry(bounds.rect, bounds.maximized ? korvo_ui::WindowState::Maximized
                                                    : korvo_ui::WindowState::Windowed);
  auto view = KorvoView::open(*this, window, target);
  window.set_root(view);
  // Ids start at 1 and are not reused, so a control request naming a closed window gets "window
  // not found" and never reaches a newer window. The entry holds the widget and the view weakly:
  // listing them does not keep them alive.
  main_windows_.push_back(MainEntry{next_window_id_++, widget, view.downgrade()});
  // Deferred: while the widget is being destroyed it still counts as open.
  QObject::connect(widget, &QObject::destroyed, [weak = std::weak_ptr(self_)] {
    // The shell is checked twice, here and again in the deferred call, since it can go away
    // between the two.
    const auto closing = weak.lock();
    if (!closing) return;
    (*closing)->ui_.defer([weak] {
      const auto self = weak.lock();
      if (!self) return;
      AppShell& shell = **self;
      // With two windows open, closing one leaves one view in the list and the hook does not run;
      // closing the other leaves it empty and the hook does.
      if (shell.last_window_closed_ && shell.main_views().empty()) shell.last_window_closed_();
    });
  });
  widget->show();
  window.request_frame();
  return view;
}

void AppShell::open_another_window(std::optional<EndpointPick> request) {
  // Clears the count that windowless passes put on the badge, without waiting for the window to
  // open.
  if (ports_.notifications->available()) ports_.notifications->set_badge(0);
  // The worker gets copies of what it needs and never touches the shell. Its answer comes back to
  // the second function, which finds the shell through the weak handle or drops the target.
  ui_.spawn(
      [launch = start_.launch, last_session = start_.settings.get().last_session,
       daemon_home = start_.daemon_home] {
        return resolve_launch_target(launch, last_session, daemon_home);
      },
      [weak = std::weak_ptr(self_), request = std::move(request)](LaunchTarget target) {
        const auto self = weak.lock();
        if (!self) return;
        AppShell& shell = **self;
        auto view = shell.open_main_window(centred_window_bounds(korvo_ui::App::screens()), target);
        view.update([&](KorvoView& v, korvo_ui::Context& cx) {
          if (request) v.pending_pick.emplace(*request, cx.app().now());
        });
      });
}

}  // namespace korvo::gui
