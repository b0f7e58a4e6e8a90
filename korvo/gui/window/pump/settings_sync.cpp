/*
 * Swaps in a newer copy of the settings, then compares the old values with the new ones to decide
 * which parts of the window must follow.
 */
#include "korvo/gui/window/pump/settings_sync.h"

#include "korvo/gui/updater/feed.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {

bool adopt_settings(KorvoView& view, settings::Settings next) {
  view.synced = next;
  if (view.settings == next) return false;
  // The old values must outlive the swap, as both updater tests compare against them. A change
  // that brings a new channel and also turns checks on reloads the feed before it checks.
  settings::Settings old = std::move(view.settings);
  view.settings = std::move(next);
  view.core.cell_width_cache.reset();
  const auto& now = view.settings;
  if (now.update_channel != old.update_channel || now.update_feed_url != old.update_feed_url) {
    view.updater->reload(updater::FeedConfig::resolve(now.update_channel, now.update_feed_url));
  }
  if (now.auto_check_updates && !old.auto_check_updates) view.updater->check();
  return true;
}

}  // namespace korvo::gui
