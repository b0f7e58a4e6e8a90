/*
 * Connects the shell's ports to the menu-bar code: one adapter puts a tray behind the status item
 * port, the other starts and stops the helper process. The status item also follows the
 * application badge for as long as it lives. A tray click goes through the same port and ends in
 * the shell, which opens a window or raises the first one.
 */
#include "korvo/gui/notices/tray_ports.h"

#include "korvo/gui/menubar/helper_process.h"
#include "korvo/gui/menubar/status_item.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/dock_badge.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/window.h"

namespace korvo::gui::notices {
namespace {

class TrayStatusItem final : public StatusItem {
 public:
  // The item's icon carries the application badge.
  explicit TrayStatusItem(std::shared_ptr<menubar::Tray> tray)
      : host_(std::move(tray)),
        badge_listener_(dock_badge::add_listener([this](std::uint32_t n) { host_.set_badge(n); })) {
    // Sets the count that already stands, so the icon is right before the next badge change.
    host_.set_badge(dock_badge::count());
  }
  // The listener holds `this`, so it has to be gone before the object is. The destructor body runs
  // before the members are destroyed, so host_ is still valid up to the removal.
  ~TrayStatusItem() override { dock_badge::remove_listener(badge_listener_); }
  bool available() override { return host_.available(); }
  void sync_status_item(menubar::WindowKey window, bool on,
                        const menubar::StatusModel& model) override {
    host_.sync_status_item(window, on, model);
  }
  std::vector<menubar::StatusPick> take_picks(menubar::WindowKey window) override {
    return host_.take_picks(window);
  }
  std::vector<menubar::StatusPick> update_status_item(bool on,
                                                      const menubar::StatusModel& model) override {
    return host_.update_status_item(on, model);
  }
  void release_status_owner(menubar::WindowKey window) override {
    host_.release_status_owner(window);
  }
  void on_click(std::function<void()> handler) override { host_.on_click(std::move(handler)); }

 private:
  // Declared before badge_listener_ so that it is built first: the listener's callback uses it.
  menubar::StatusItemHost host_;
  std::uint64_t badge_listener_;
};

// Keeps the configuration directory for spawn; stop_stale works on the directory its caller passes
// in.
class HelperProcess final : public MenubarHelper {
 public:
  explicit HelperProcess(std::filesystem::path config_dir) : config_dir_(std::move(config_dir)) {}
  void stop_stale(const std::filesystem::path& config_dir) override {
    menubar::stop_stale_helper(config_dir);
  }
  void spawn(const LaunchTarget& target) override {
    (void)menubar::spawn_helper(config_dir_, target.socket, target.session);
  }

 private:
  std::filesystem::path config_dir_;
};

// The Dock re-open's steps: a main window when none is open, then the application to the front.
void reopen_main_window(AppShell& shell) {
  const auto views = shell.main_views();
  if (views.empty()) {
    // No pick is passed, so the new window is not directed to an agent.
    shell.open_another_window(std::nullopt);
    return;
  }
  views.front()->window.activate();
}

}  // namespace

std::shared_ptr<StatusItem> tray_status_item(std::shared_ptr<menubar::Tray> tray) {
  return std::make_shared<TrayStatusItem>(std::move(tray));
}

std::shared_ptr<MenubarHelper> menubar_helper_process(std::filesystem::path config_dir) {
  return std::make_shared<HelperProcess>(std::move(config_dir));
}

void reopen_on_tray_click(AppShell& shell) {
  // The port must be set before this call. The handler keeps a reference to the shell, which
  // therefore has to outlive any click that can still arrive.
  shell.ports().status_item->on_click([&shell] { reopen_main_window(shell); });
}

}  // namespace korvo::gui::notices
