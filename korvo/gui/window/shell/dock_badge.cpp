/*
 * Keeps one badge number for the process and tells registered listeners when it changes. All
 * functions share a single state object, made on first use and unlocked, which is why they belong
 * to one thread.
 */
#include "korvo/gui/window/shell/dock_badge.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace korvo::gui::dock_badge {
namespace {

struct BadgeListener {
  std::uint64_t id;
  std::function<void(std::uint32_t)> changed;
};

struct BadgeState {
  std::uint32_t count = 0;
  std::uint64_t next_id = 1;
  std::vector<BadgeListener> listeners;
};

BadgeState& badge_state() {
  static BadgeState state;
  return state;
}

}  // namespace

std::uint32_t count() { return badge_state().count; }

void set(std::uint32_t n) {
  BadgeState& state = badge_state();
  if (state.count == n) return;
  // Stored before the listeners run, so one that calls count() or badged_title() already gets the
  // new number.
  state.count = n;
  // A listener may remove itself while it runs: call a copy.
  const std::vector<BadgeListener> listeners = state.listeners;
  for (const auto& l : listeners) l.changed(n);
}

std::string badged_title(std::string_view title) {
  const std::uint32_t n = count();
  if (n == 0) return std::string(title);
  return "(" + std::to_string(n) + ") " + std::string(title);
}

std::uint64_t add_listener(std::function<void(std::uint32_t)> changed) {
  BadgeState& state = badge_state();
  state.listeners.push_back({state.next_id, std::move(changed)});
  // Ids start at 1 and go up by one, so a removed listener's id isn't handed out again and 0 never
  // names a listener at first.
  return state.next_id++;
}

void remove_listener(std::uint64_t id) {
  std::erase_if(badge_state().listeners, [id](const BadgeListener& l) { return l.id == id; });
}

}  // namespace korvo::gui::dock_badge
