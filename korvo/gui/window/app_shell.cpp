#include "korvo/gui/window/app_shell.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>

#include <algorithm>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/reply.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo_ui/main_window.h"

#include "korvo/gui/window/app_menus.h"
#include "korvo/gui/window/ctl_requests.h"
#include "korvo/gui/window/dock_badge.h"
#include "korvo/gui/window/launch_target.h"
#include "korvo/gui/window/process_values.h"
#include "korvo/gui/window/window_tick.h"
#include "korvo/platform/color_scheme_portal.h"

namespace korvo::gui {

struct AppShell::MainEntry {
  std::uint64_t id;
  QPointer<korvo_ui::MainWindow> widget;
  korvo_ui::WeakEntity<KorvoView> view;
};

class AppShell::CtlHost final : public ctl::WindowHost {
 public:
  explicit CtlHost(AppShell& shell) : shell_(shell) {}
  std::optional<WindowId> active_window() override;
  std::vector<WindowId> windows() override;
  bool is_main_window(WindowId window) override;
  std::expected<ctl::HandlerOutcome, std::string> handle_request(
      WindowId window, const ctl::Request& request, std::shared_ptr<ctl::ReplySlot> slot) override;

 private:
  AppShell& shell_;
};

namespace {

int platform_app_activity() {
  // Only the UI thread may ask the application.
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) return 2;
  return QGuiApplication::applicationState() == Qt::ApplicationActive ? 1 : 0;
}

}  // namespace

AppShell::AppShell(korvo_ui::App& ui, StartContext start, AppPorts ports)
    : ui_(ui),
      start_(std::move(start)),
      ports_(std::move(ports)),
      app_activity_(&platform_app_activity),
      color_scheme_(std::make_unique<platform::ColorSchemePortal>([this] { wake_main_windows(); })) {
  // Every window takes over a change of the shared settings at its next pass: wake them all.
  start_.settings.on_write([weak = std::weak_ptr(self_)] {
    if (const auto self = weak.lock()) (*self)->wake_main_windows();
  });
}

AppShell::~AppShell() = default;

std::optional<bool> AppShell::desktop_prefers_dark() const { return color_scheme_->prefers_dark(); }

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
  main_windows_.push_back(MainEntry{next_window_id_++, widget, view.downgrade()});
  // Deferred: while the widget is being destroyed it still counts as open.
  QObject::connect(widget, &QObject::destroyed, [weak = std::weak_ptr(self_)] {
    const auto closing = weak.lock();
    if (!closing) return;
    (*closing)->ui_.defer([weak] {
      const auto self = weak.lock();
      if (!self) return;
      AppShell& shell = **self;
      if (shell.last_window_closed_ && shell.main_views().empty()) shell.last_window_closed_();
    });
  });
  widget->show();
  window.request_frame();
  return view;
}

void AppShell::open_another_window(std::optional<EndpointPick> request) {
  if (ports_.notifications->available()) ports_.notifications->set_badge(0);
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

void AppShell::wake_main_windows() const {
  for (auto& view : main_views()) wake_tick(view.get());
}

void AppShell::destroy_main_windows() {
  for (MainEntry& e : main_windows_) delete e.widget.data();
  main_windows_.clear();
}

void AppShell::forget_closed() {
  std::erase_if(main_windows_, [](const MainEntry& e) { return e.widget.isNull(); });
}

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
    return e.view.upgrade();
  }
  return std::nullopt;
}

korvo_ui::Window* AppShell::with_window() const { return ui_.active_window(); }

void AppShell::install_menus(bool energy_mode) { ui_.set_menus(rebuild_app_menus(energy_mode)); }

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

void AppShell::on_quit() {
  for (auto& view : main_views()) {
    view.update([](KorvoView& v, korvo_ui::Context&) { v.on_quit(); });
  }
  if (start_.settings.get().menu_bar && !no_menubar_helper()) {
    ports_.menubar_helper->spawn(start_.launch);
  }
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
