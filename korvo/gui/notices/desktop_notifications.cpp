/*
 * Keeps two maps keyed by our identifier: what a notice is about, and the server's id while the
 * notice is shown. post() records the target at once, but the server's id arrives later through a
 * callback, and a repost or withdrawal refers to the shown notice by that id. Clicks and closings
 * come back from the server with its id and are matched against the same map. The badge is
 * separate, process-wide state in dock_badge, gated by the attached shell's activity.
 */
#include "korvo/gui/notices/desktop_notifications.h"

#include <QtWidgets/QApplication>

#include <limits>
#include <utility>

#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/dock_badge.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/platform/app_identity.h"
#include "korvo/platform/notification_client.h"
#include "korvo_ui/main_window.h"

namespace korvo::gui::notices {
namespace {

constexpr char kNotificationAppName[] = "korvo";
// The attention request lasts about as long as one bounce of the Dock icon.
constexpr int kAlertMs = 1000;

void alert_every_main_window() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<korvo_ui::MainWindow*>(w) != nullptr && w->isVisible()) {
      QApplication::alert(w, kAlertMs);
    }
  }
}

}  // namespace

// An empty `alert` selects the default. A function that does nothing counts as given and silences
// the request.
DesktopNotifications::DesktopNotifications(std::function<void()> alert)
    : alert_(alert ? std::move(alert) : std::function<void()>(&alert_every_main_window)),
      client_(std::make_unique<platform::NotificationClient>(platform::NotificationEvents{
          .default_action = [this](std::uint32_t id) { on_default_action(id); },
          .closed = [this](std::uint32_t id) { on_closed(id); },
      })) {}

DesktopNotifications::~DesktopNotifications() {
  // The listener holds this object's pointer, and dock_badge outlives the object.
  if (title_listener_ != 0) dock_badge::remove_listener(title_listener_);
}

void DesktopNotifications::attach(AppShell& shell) {
  shell_ = &shell;
  // Attaching again replaces the earlier listener, so one badge change does not set the titles
  // twice.
  if (title_listener_ != 0) dock_badge::remove_listener(title_listener_);
  title_listener_ = dock_badge::add_listener([this](std::uint32_t) {
    for (auto& view : shell_->main_views())
      view->window.set_title(dock_badge::badged_title("korvo"));
  });
}

int DesktopNotifications::activity() const { return shell_ ? shell_->app_is_active() : 2; }

bool DesktopNotifications::available() { return client_->available(); }

void DesktopNotifications::set_badge(std::uint32_t count) { dock_badge::set(count); }

void DesktopNotifications::bump_badge() {
  // An unknown activity (2) stops here as well, so without a shell nothing is counted and nobody
  // is alerted.
  if (activity() != 0) return;
  const std::uint32_t n = dock_badge::count();
  // At the maximum the number stays as it is instead of wrapping to 0, but the alert is still
  // sent.
  if (n < std::numeric_limits<std::uint32_t>::max()) dock_badge::set(n + 1);
  alert_();
}

void DesktopNotifications::clear_badge() {
  // Returning at 0 keeps repeated calls from telling the badge's listeners the same thing again.
  if (dock_badge::count() == 0 || activity() != 1) return;
  dock_badge::set(0);
}

void DesktopNotifications::withdraw(const std::string& identifier) {
  targets_.erase(identifier);
  const auto shown = server_ids_.find(identifier);
  if (shown == server_ids_.end()) return;
  client_->close(shown->second);
  server_ids_.erase(shown);
}

void DesktopNotifications::remember_notification_target(const std::string& identifier,
                                                        NotificationTarget target) {
  targets_[identifier] = std::move(target);
}

void DesktopNotifications::post(NotificationRequest request) {
  remember_notification_target(request.identifier,
                               {std::move(request.target_scope), std::move(request.target_id)});
  // A request without a badge leaves the number alone, while a badge of 0 removes it.
  if (request.badge) set_badge(*request.badge);
  const auto shown = server_ids_.find(request.identifier);
  // The notification protocol reads 0 as "replace nothing", so the notice is shown as a new one.
  const std::uint32_t replaces = shown == server_ids_.end() ? 0 : shown->second;
  client_->notify({kNotificationAppName, std::move(request.title), std::move(request.body),
                   platform::bundle_id()},
                  replaces, [this, identifier = request.identifier](std::uint32_t server_id) {
                    server_ids_[identifier] = server_id;
                  });
}

std::optional<NotificationTarget> DesktopNotifications::take_notification_target(
    const std::string& identifier) {
  const auto found = targets_.find(identifier);
  if (found == targets_.end()) return std::nullopt;
  // Taking removes the record, so a second click on the same notice finds no target.
  NotificationTarget target = std::move(found->second);
  targets_.erase(found);
  return target;
}

void DesktopNotifications::set_response_handler(std::function<void(const std::string&)> respond) {
  respond_ = std::move(respond);
}

void DesktopNotifications::on_default_action(std::uint32_t server_id) {
  for (const auto& [identifier, id] : server_ids_) {
    if (id != server_id) continue;
    const std::string ours = identifier;  // the handler may withdraw it
    if (respond_) respond_(ours);
    return;
  }
}

void DesktopNotifications::on_closed(std::uint32_t server_id) {
  // Drops the server's id but leaves the target. The next post under this identifier then sends 0
  // and does not refer to a closed notification.
  std::erase_if(server_ids_, [server_id](const auto& entry) { return entry.second == server_id; });
}

}  // namespace korvo::gui::notices
