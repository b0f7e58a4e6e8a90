#include "korvo/gui/window/app_poll.h"

#include <QtCore/QCoreApplication>

#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/process_values.h"
#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

// The feeds' slowdown while no window shows their results.
constexpr std::uint32_t kWindowlessFeedSlowdown = 3;

}  // namespace

void poll_app(AppShell& shell, AppPollState&) {
  if (!shell.main_views().empty()) return;
  if (take_app_active()) korvo_client::control::set_feed_slowdown(kWindowlessFeedSlowdown);
  const bool menu_bar = shell.start().settings.get().menu_bar;
  if (!menu_bar && shell.start().menubar_only) {
    set_no_menubar_helper();
    QCoreApplication::quit();
    return;
  }
  // Linux has no Dock to bring a window back: a process with neither a window nor a status item
  // could never be reached again, so it ends (leaving a menu-bar helper when the setting asks).
  if (!menu_bar || !shell.ports().status_item->available()) {
    // A menu-bar-only process that cannot show its item would otherwise start another like
    // itself as it quits, and that one the next, for as long as no tray host runs.
    if (shell.start().menubar_only) set_no_menubar_helper();
    QCoreApplication::quit();
  }
}

void start_updater(AppShell& shell) {
  const auto settings = shell.start().settings.get();
  auto updater = shell.ports().updaters->make(
      updater::FeedConfig::resolve(settings.update_channel, settings.update_feed_url));
  updater->check();
  shell.ports().aux_windows->open_update_window(std::move(updater));
}

void with_updater(KorvoView& view) {
  view.updater->check();
  view.shell.ports().aux_windows->open_update_window(view.updater);
}

}  // namespace korvo::gui
