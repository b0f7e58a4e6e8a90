// korvo/gui/menubar/status_item.h — the process's one status item in the desktop's tray: who owns
// it (the first main window that turns it on, else the windowless application), its menu, built
// again only when its model changes, and the picks made in it, which only the owner receives.
// Everything runs on the UI thread; called from any other thread it does nothing.
//   StatusItemHost host(system_tray());
//   host.sync_status_item(view.window_key, settings.menu_bar, model);
//   for (const StatusPick& pick : host.take_picks(view.window_key)) apply(pick);
#pragma once

#include <QtGui/QIcon>
#include <QtWidgets/QMenu>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "korvo/gui/menubar/status_model.h"
#include "korvo_client/channel.h"

namespace korvo::gui::menubar {

// One item in the desktop's tray. Dropping it takes it out of the tray.
class TrayIcon {
 public:
  virtual ~TrayIcon() = default;
  // The menu the item opens; not owned, and it outlives its use here.
  virtual void set_menu(QMenu* menu) = 0;
  virtual void set_icon(const QIcon& icon) = 0;
  // Shows the item where a tray host runs; elsewhere nothing shows and nothing is reported.
  virtual void show() = 0;
};

// The desktop's tray; tests record through their own.
class Tray {
 public:
  virtual ~Tray() = default;
  // Whether a tray host shows items.
  virtual bool available() = 0;
  // A new, hidden item; `on_click` runs when the item itself (not its menu) is clicked.
  virtual std::unique_ptr<TrayIcon> create(std::function<void()> on_click) = 0;
};

// QSystemTrayIcon: a StatusNotifierItem with a com.canonical.dbusmenu menu where a watcher runs
// on the session bus, else an XEmbed icon.
std::shared_ptr<Tray> system_tray();

// The item while it exists. Members are dropped bottom-up: the tray item before the menu it uses.
struct StatusItemState {
  std::optional<WindowKey> owner;  // none: the windowless application drives it
  korvo_client::channel::Receiver<StatusPick> picks;
  korvo_client::channel::Sender<StatusPick> pick_sender;  // what the menu's items send with
  std::optional<StatusModel> last_model;                  // none before the first build
  QIcon icon;  // null when the mark could not be drawn; with the badge's count when not 0
  std::unique_ptr<QMenu> menu;
  std::unique_ptr<TrayIcon> item;
};

class StatusItemHost {
 public:
  explicit StatusItemHost(std::shared_ptr<Tray> tray);
  ~StatusItemHost();
  StatusItemHost(const StatusItemHost&) = delete;
  StatusItemHost& operator=(const StatusItemHost&) = delete;

  // Whether a tray host shows the item (false off the UI thread).
  bool available();

  // A main window's pass: with `on` it creates the item if there is none and takes it when no
  // window owns it; the owner's model becomes the menu. Without `on` it removes the item when
  // this window owns it or nobody does; another window's item is left alone.
  void sync_status_item(WindowKey window, bool on, const StatusModel& model);
  // The picks made since the last call, in order, when `window` owns the item; else none.
  std::vector<StatusPick> take_picks(WindowKey window);
  // The windowless application's pass: with `on` it creates the item if there is none and, while
  // no window owns it, builds the menu and returns the picks; without `on` it removes an unowned
  // item. Returns none otherwise.
  std::vector<StatusPick> update_status_item(bool on, const StatusModel& model);
  // A main window went: its item stays, unowned, until the next window's sync takes it.
  void release_status_owner(WindowKey window);

  // The application badge the icon shows as a count (0: none), now and on every later item.
  void set_badge(std::uint32_t count);
  std::uint32_t badge() const { return badge_; }

  // Runs `handler` when the item itself is clicked (UI thread).
  void on_click(std::function<void()> handler) { on_click_ = std::move(handler); }

  // The item's state, or none while there is no item (for tests).
  const StatusItemState* state() const { return state_ ? &*state_ : nullptr; }

 private:
  StatusItemState& create_status_item();
  void update_status_menu(const StatusModel& model);
  std::vector<StatusPick> drain_picks();
  void remove_status_item() { state_.reset(); }

  std::shared_ptr<Tray> tray_;
  std::optional<StatusItemState> state_;
  std::function<void()> on_click_;
  std::uint32_t badge_ = 0;
};

}  // namespace korvo::gui::menubar
