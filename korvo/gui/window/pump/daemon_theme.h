// korvo/gui/window/pump/daemon_theme.h — pump step 37: the current endpoint's terminal themes. The
// window lists them (every 2 s for this computer, 5 s for a machine; five times slower while the
// application is inactive), draws its panes in the daemon's active theme, and asks the daemon at
// most once per (endpoint, theme) to use the person's light or dark theme. One request at a time.
//   if (keep_daemon_theme(view, cx)) cx.notify();
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/terminal/theme_tokens.h"
#include "korvo_client/control_agents.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {

class AppShell;
class KorvoView;

// Whether the desktop asks for dark windows. Tests set their own.
using SystemIsDark = std::function<bool()>;
// The desktop's colour-scheme preference where it states one, else the lightness of the
// application palette's window colour.
SystemIsDark system_is_dark(const AppShell& shell);

struct DaemonTheme {
  using Instant = std::chrono::steady_clock::time_point;
  // The endpoint last polled for (outer none: not yet).
  std::optional<std::optional<std::string>> polled_endpoint;
  Instant last_poll{};
  bool in_flight = false;
  // The listing and the endpoint it came from (outer none: none yet).
  std::optional<std::optional<std::string>> listed_endpoint;
  korvo_client::control::Appearance listing;
  // The terminal colours the session reported, if any.
  std::optional<terminal::FormThemeColors> session_colors;
  // Each (endpoint, theme id) is asked for once.
  std::optional<std::pair<std::optional<std::string>, std::string>> last_request;
  SystemIsDark system_dark;
};

// The terminal theme for the daemon's active theme: the catalogue's, else the session's colours,
// else the default.
style::Theme terminal_theme_for(const std::string& active_id,
                                const std::optional<terminal::FormThemeColors>& session);

// The three parts in order: polling, results, selection. True when the theme changed.
bool keep_daemon_theme(KorvoView& view, korvo_ui::Context& cx);

// When the next poll is due; none while one runs.
std::optional<std::chrono::steady_clock::time_point> daemon_theme_poll_due(const KorvoView& view);

}  // namespace korvo::gui
