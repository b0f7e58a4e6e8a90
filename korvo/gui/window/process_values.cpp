/*
 * Holds two process-wide flags as lock-free atomics that start false; a change of the active flag
 * also sets how far the agent feeds are slowed.
 */
#include "korvo/gui/window/process_values.h"

#include <atomic>

#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

std::atomic<bool> g_no_menubar_helper{false};
std::atomic<bool> g_app_active{false};

// The feed slowdown factors for an active and a background application.
constexpr std::uint32_t kActiveFeedSlowdown = 1;
constexpr std::uint32_t kBackgroundFeedSlowdown = 3;

}  // namespace

void set_no_menubar_helper() { g_no_menubar_helper.store(true, std::memory_order_release); }
bool no_menubar_helper() { return g_no_menubar_helper.load(std::memory_order_acquire); }

void set_app_active(bool active) {
  // The exchange returns the previous value, so a repeated report stops here, and of several
  // threads reporting the same change only one goes on to the feeds.
  if (g_app_active.exchange(active, std::memory_order_acq_rel) == active) return;
  korvo_client::control::set_feed_slowdown(active ? kActiveFeedSlowdown : kBackgroundFeedSlowdown);
}

bool app_active() { return g_app_active.load(std::memory_order_acquire); }

// Reading and clearing are one atomic step, so two callers cannot both take the same activation.
bool take_app_active() { return g_app_active.exchange(false, std::memory_order_acq_rel); }

}  // namespace korvo::gui
