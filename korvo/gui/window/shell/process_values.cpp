/*
 * Keeps two atomic flags, readable without a lock, and a mutex-guarded registry of wake callbacks
 * for the whole process. A change of the active flag sets the feed slowdown first and then, if the
 * application became active, runs the callbacks.
 */
#include "korvo/gui/window/shell/process_values.h"

#include <atomic>
#include <map>
#include <mutex>

#include "korvo_client/agent_feed.h"

namespace korvo::gui {
namespace {

std::atomic<bool> g_no_menubar_helper{false};
std::atomic<bool> g_app_active{false};

// The feed slowdown factors for an active and a background application.
constexpr std::uint32_t kActiveFeedSlowdown = 1;
constexpr std::uint32_t kBackgroundFeedSlowdown = 3;

struct WakeHooks {
  std::mutex mu;
  std::uint64_t next_id = 1;                             // guarded by mu
  std::map<std::uint64_t, std::function<void()>> by_id;  // guarded by mu
};
WakeHooks& wake_hooks() {
  static WakeHooks hooks;
  return hooks;
}

void wake_pollers() {
  WakeHooks& hooks = wake_hooks();
  // The lock is held through the calls, so a hook that itself adds or removes hooks would
  // deadlock.
  std::scoped_lock lock(hooks.mu);
  for (const auto& [id, wake] : hooks.by_id) wake();
}

}  // namespace

void set_no_menubar_helper() { g_no_menubar_helper.store(true, std::memory_order_release); }
bool no_menubar_helper() { return g_no_menubar_helper.load(std::memory_order_acquire); }

void set_app_active(bool active) {
  if (g_app_active.exchange(active, std::memory_order_acq_rel) == active) return;
  korvo_client::control::set_feed_slowdown(active ? kActiveFeedSlowdown : kBackgroundFeedSlowdown);
  if (active) wake_pollers();
}

std::uint64_t add_app_wake_hook(std::function<void()> wake) {
  WakeHooks& hooks = wake_hooks();
  std::scoped_lock lock(hooks.mu);
  const std::uint64_t id = hooks.next_id++;
  hooks.by_id.emplace(id, std::move(wake));
  return id;
}

void remove_app_wake_hook(std::uint64_t id) {
  WakeHooks& hooks = wake_hooks();
  // Waits for a wake pass under way on another thread, so the hook is not called after this
  // returns. An unknown id is ignored.
  std::scoped_lock lock(hooks.mu);
  hooks.by_id.erase(id);
}

bool app_active() { return g_app_active.load(std::memory_order_acquire); }

// Leaves the feed slowdown as it is; the next set_app_active(true) counts as a change again and
// wakes the pollers.
bool take_app_active() { return g_app_active.exchange(false, std::memory_order_acq_rel); }

}  // namespace korvo::gui
