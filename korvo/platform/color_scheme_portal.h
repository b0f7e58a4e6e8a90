// korvo/platform/color_scheme_portal.h — the desktop's light or dark preference on Linux: the
// freedesktop settings portal's "org.freedesktop.appearance" key "color-scheme" (1 prefers dark,
// 2 prefers light, 0 states no preference). Read once without waiting for the answer, then
// followed through the portal's change signal. One per application, on the UI thread.
//   ColorSchemePortal portal([&] { shell.wake_main_windows(); });
//   const bool dark = portal.prefers_dark().value_or(palette_is_dark());
#pragma once

#include <functional>
#include <memory>
#include <optional>

namespace korvo::platform {

namespace internal {
class PortalListener;
}  // namespace internal

class ColorSchemePortal {
 public:
  // Asks the session bus's portal when a session bus is configured; `changed` runs on the UI
  // thread each time the preference changes.
  explicit ColorSchemePortal(std::function<void()> changed);
  ~ColorSchemePortal();
  ColorSchemePortal(const ColorSchemePortal&) = delete;
  ColorSchemePortal& operator=(const ColorSchemePortal&) = delete;

  // True for dark, false for light; none before the portal answers, without a portal, and when
  // the desktop states no preference.
  std::optional<bool> prefers_dark() const;

 private:
  std::unique_ptr<internal::PortalListener> listener_;
};

}  // namespace korvo::platform
