/*
 * Keeps at most one tray item per host and decides who drives it: one window, or the windowless
 * application while no window owns it. A pass with `on` creates the item if needed, settles the
 * owner, then rebuilds the menu if the model changed. Menu choices travel as picks through a
 * channel held in the item's state and wait there until the driver drains them. Removing the item
 * resets that state, so undrained picks go with it.
 */
#include "korvo/gui/menubar/status_item.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QSystemTrayIcon>

#include "korvo/gui/menubar/product_mark.h"
#include "korvo/gui/menubar/status_menu.h"

namespace korvo::gui::menubar {
namespace {

bool on_ui_thread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

class QtTrayIcon final : public TrayIcon {
 public:
  explicit QtTrayIcon(std::function<void()> on_click) {
    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [on_click = std::move(on_click)](QSystemTrayIcon::ActivationReason reason) {
                       // Trigger is the plain click; double, middle and context-menu activations
                       // are ignored.
                       if (reason == QSystemTrayIcon::Trigger && on_click) on_click();
                     });
  }
  void set_menu(QMenu* menu) override { icon_.setContextMenu(menu); }
  void set_icon(const QIcon& icon) override { icon_.setIcon(icon); }
  void show() override {
    // Without a host Qt would warn on every show; the item simply waits unseen.
    if (!icon_.isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) icon_.show();
  }

 private:
  QSystemTrayIcon icon_;
};

class SystemTray final : public Tray {
 public:
  bool available() override { return QSystemTrayIcon::isSystemTrayAvailable(); }
  std::unique_ptr<TrayIcon> create(std::function<void()> on_click) override {
    return std::make_unique<QtTrayIcon>(std::move(on_click));
  }
};

}  // namespace

std::shared_ptr<Tray> system_tray() { return std::make_shared<SystemTray>(); }

StatusItemHost::StatusItemHost(std::shared_ptr<Tray> tray) : tray_(std::move(tray)) {}

StatusItemHost::~StatusItemHost() = default;

bool StatusItemHost::available() { return on_ui_thread() && tray_->available(); }

StatusItemState& StatusItemHost::create_status_item() {
  if (state_) return *state_;
  auto [sender, receiver] = korvo_client::channel::unbounded<StatusPick>();
  state_.emplace(StatusItemState{
      .owner = std::nullopt,
      .picks = std::move(receiver),
      .pick_sender = std::move(sender),
      .last_model = std::nullopt,
      .icon = badged_status_icon(QGuiApplication::palette().color(QPalette::WindowText), badge_),
      .menu = nullptr,
      .item = nullptr,
  });
  // The callback reads on_click_ when the click comes, so a handler set after the item was created
  // still runs. It holds `this`, which stays valid because the host can't be copied and destroys
  // the item with itself.
  state_->item = tray_->create([this] {
    if (on_click_) on_click_();
  });
  state_->item->set_icon(state_->icon);
  return *state_;
}

void StatusItemHost::set_badge(std::uint32_t count) {
  if (count == badge_) return;
  badge_ = count;
  // Without an item the count is only stored and create_status_item paints it later: set_badge(3)
  // before the first pass still gives an icon with 3.
  if (!state_) return;
  state_->icon = badged_status_icon(QGuiApplication::palette().color(QPalette::WindowText), badge_);
  state_->item->set_icon(state_->icon);
}

// Needs state_ to be set, so callers run create_status_item first. last_model starts as none,
// which equals no model, so even an empty model builds and shows the first menu.
void StatusItemHost::update_status_menu(const StatusModel& model) {
  StatusItemState& state = *state_;
  if (state.last_model == model) return;
  auto menu = build_status_menu(model, [sender = state.pick_sender](const QVariant& data) {
    // A pick whose receiver has gone with its item is dropped.
    if (auto pick = pick_of(data)) (void)sender.try_send(std::move(*pick));
  });
  state.item->set_menu(menu.get());
  state.item->set_icon(state.icon);
  state.item->show();
  state.menu = std::move(menu);  // the old menu goes once the item no longer points at it
  state.last_model = model;
}

std::vector<StatusPick> StatusItemHost::drain_picks() {
  std::vector<StatusPick> picks;
  while (auto pick = state_->picks.try_recv()) picks.push_back(std::move(*pick));
  return picks;
}

void StatusItemHost::sync_status_item(WindowKey window, bool on, const StatusModel& model) {
  if (!on_ui_thread()) return;
  if (!on) {
    if (state_ && (!state_->owner || *state_->owner == window)) remove_status_item();
    return;
  }
  StatusItemState& state = create_status_item();
  if (!state.owner) state.owner = window;
  if (*state.owner != window) return;
  update_status_menu(model);
}

std::vector<StatusPick> StatusItemHost::take_picks(WindowKey window) {
  // An unowned item has an empty owner, which differs from every key, so a window must claim the
  // item before it can drain it.
  if (!on_ui_thread() || !state_ || state_->owner != window) return {};
  return drain_picks();
}

std::vector<StatusPick> StatusItemHost::update_status_item(bool on, const StatusModel& model) {
  if (!on_ui_thread()) return {};
  if (!on) {
    if (state_ && !state_->owner) remove_status_item();
    return {};
  }
  StatusItemState& state = create_status_item();
  // Returning before the drain leaves the picks queued for the owning window.
  if (state.owner) return {};
  update_status_menu(model);
  return drain_picks();
}

void StatusItemHost::release_status_owner(WindowKey window) {
  if (!on_ui_thread() || !state_ || state_->owner != window) return;
  // Only the owner is cleared: the menu, last_model and queued picks stay for whoever drives the
  // item next.
  state_->owner.reset();
}

}  // namespace korvo::gui::menubar
