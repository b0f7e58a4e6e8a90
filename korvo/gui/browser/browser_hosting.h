// korvo/gui/browser/browser_hosting.h — the browser tabs' native web views, kept in step with the
// window on every render, before the element tree is built: the active tab's view is built or
// loads its waiting address while the Browser tab shows, and every built view gets its corners,
// page zoom, agent shield, agent cursor and visibility, each sent only when it changed. The
// native side is the application's web-view host (AppPorts::web_views). UI thread.
//   host_browser_tabs(view, window);   // from the root render
#pragma once

#include <chrono>

namespace korvo_ui {
class Window;
}

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::browser {

using Instant = std::chrono::steady_clock::time_point;

// QtWebEngine's smallest page zoom; a preset that fits smaller is sent at this.
inline constexpr double kMinPageZoom = 0.25;

// The Browser tab is on screen and settled: the right sidebar is open at Browser with its
// springs at rest, and no menu, popover, full-window overlay or confirm prompt covers it.
bool browser_tab_visible(const KorvoView& view, Instant now);

void host_browser_tabs(KorvoView& view, korvo_ui::Window& window);

}  // namespace korvo::gui::browser
