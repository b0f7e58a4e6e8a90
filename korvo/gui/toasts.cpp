// korvo/gui/toasts.cpp — pushing, aging, dismissing and fading the window's toasts.
#include "korvo/gui/toasts.h"

#include <algorithm>
#include <utility>

namespace korvo::gui {

// The result is in milliseconds; storing it in a toast's steady-clock Duration converts it
// implicitly.
std::chrono::milliseconds toast_time_out(ToastLevel level) {
  switch (level) {
    case ToastLevel::Info:
      return kInfoToastTime;
    case ToastLevel::Success:
      return kSuccessToastTime;
    case ToastLevel::Error:
      return kErrorToastTime;
  }
  // Reached when `level` holds a number outside the three enumerators, which a cast from a wire
  // value can produce.
  return kInfoToastTime;
}

void Toasts::push(ToastLevel level, std::optional<std::string> title, std::string message,
                  Instant now) {
  // Set before the duplicate search, so a push that only refreshes a toast also makes the next
  // tick return true.
  changed_ = true;
  for (auto& toast : entries_) {
    // A closing toast never matches: its text comes back as a new entry with its own id while the
    // old one fades.
    if (toast.live() && toast.level == level && toast.title == title && toast.message == message) {
      toast.remaining = toast_time_out(level);
      return;
    }
  }
  entries_.push_back(Toast{std::move(message), std::move(title), toast_time_out(level),
                           std::nullopt, next_id_++, level});
  // The count includes the entry just appended and leaves out those still fading, so the vector
  // itself can hold more than four.
  std::size_t live = static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Toast& t) { return t.live(); }));
  for (auto& toast : entries_) {
    // Entries are in push order, so walking from the front closes the oldest first: with five
    // live, one is closed and the loop stops at four.
    if (live <= kMaxLiveToasts) break;
    if (!toast.live()) continue;
    toast.closing_since = now;
    --live;
  }
}

bool Toasts::tick(Instant now, bool window_active, bool energy_mode) {
  const Duration elapsed = now > last_tick_ ? now - last_tick_ : Duration::zero();
  // Moved on even while the window is inactive; otherwise the whole time away would be charged to
  // the live toasts on the first active tick.
  last_tick_ = now;
  bool result = std::exchange(changed_, false);

  for (auto& toast : entries_) {
    if (!toast.live()) {
      result = true;  // its fade is still running
      continue;
    }
    if (!window_active) continue;
    // Compared before subtracting, so a long gap between ticks leaves zero and never a negative
    // time.
    toast.remaining = toast.remaining > elapsed ? toast.remaining - elapsed : Duration::zero();
    if (toast.remaining == Duration::zero()) {
      toast.closing_since = now;
      result = true;
    }
  }

  const std::size_t before = entries_.size();
  // Runs after the ageing loop, so in energy mode a toast that ran out in this same call is
  // removed without a fade.
  std::erase_if(entries_, [&](const Toast& toast) {
    if (!toast.closing_since) return false;
    if (energy_mode) return true;
    // A close that starts after `now` (a clock read out of order) keeps its entry.
    return *toast.closing_since <= now && now - *toast.closing_since >= kToastFadeTime;
  });
  return result || entries_.size() != before;
}

bool Toasts::dismiss(std::uint64_t id, Instant now) {
  for (auto& toast : entries_) {
    if (toast.id != id) continue;
    if (!toast.live()) return false;
    toast.closing_since = now;
    changed_ = true;
    return true;
  }
  return false;
}

float toast_opacity(const Toast& toast, Instant now) {
  if (!toast.closing_since) return 1.0f;
  // Clamped at zero so that an instant before the close cannot give an opacity above 1.
  const Duration t = now > *toast.closing_since ? now - *toast.closing_since : Duration::zero();
  const float share = std::min(1.0f, std::chrono::duration<float>(t).count() /
                                         std::chrono::duration<float>(kToastFadeTime).count());
  const float left = 1.0f - share;
  // Halfway through the fade, at 90 of 180 ms, 0.5 cubed draws the toast at 0.125.
  return left * left * left;
}

}  // namespace korvo::gui
