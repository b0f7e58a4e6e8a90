// korvo/gui/window/shell/start_context.h — what start-up builds once and every application-level
// handler and window shares: where the daemon and the client keep their files, the session the
// command line named, and the three shared cells (settings, the add-machine window's slot, theme).
// Copies share the cells and copy the rest.
//   StartContext cx = make_start_context(launch, menubar_only, settings);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/shell/shared_cell.h"
#include "korvo/settings.h"

namespace korvo::gui {

using SharedSettings = SharedCell<settings::Settings>;
using SharedTheme = SharedCell<style::Theme>;
// One word whose meaning the add-machine window sets.
using WindowSlot = SharedCell<std::uintptr_t>;

// The session and socket a window attaches to, as the command line gave them or as resolved.
struct LaunchTarget {
  std::optional<std::string> session;
  std::optional<std::string> socket;
  friend bool operator==(const LaunchTarget&, const LaunchTarget&) = default;
};

struct StartContext {
  std::filesystem::path daemon_home;
  std::filesystem::path config_dir;
  LaunchTarget launch;  // exactly as given on the command line
  SharedSettings settings;
  WindowSlot window_slot;
  SharedTheme theme;
  bool menubar_only = false;
};

}  // namespace korvo::gui
