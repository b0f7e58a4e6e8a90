// korvo/gui/window/session/daemon_status.h — the settings page's daemon section: the restart's
// state and the version line, and the texts a version check gives. The checks and the restart run
// on workers (window_workers.h, command_workers.h); pump step 38 (daemon_results.cpp) applies them.
//   auto shown = version_status(VersionCheck{Checked{v, {}, NothingNewer{}}}, pin);
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "korvo/gui/updater/version.h"

namespace korvo::gui {

// None, then Restarting when asked, then Failed or Waiting, then None once attached again.
struct DaemonRestart {
  enum class State { None, Restarting, Waiting, Failed };
  State state = State::None;
  std::string failure;  // Failed only
  friend bool operator==(const DaemonRestart&, const DaemonRestart&) = default;
};

// "Restarting Dasko…", "Waiting for Dasko", the failure's text, or "" for none.
std::string restart_label(const DaemonRestart& restart);

struct DaemonStatus {
  DaemonRestart restart;
  std::string line;  // the status line under the daemon section
  bool checking_installed = false;
  bool checking_latest = false;
  // Restart was clicked once and waits for the second click; any result of the section's own
  // jobs ends the wait.
  bool restart_confirm = false;
  std::optional<updater::Version> installed;
  std::optional<updater::Version> latest;
};

// What a version check reports.
struct StatusText {
  std::string text;
};
struct JustInstalled {
  updater::Version version;
  std::string path;
};
struct NothingNewer {};
struct Available {
  updater::Version version;
};
struct CheckFailed {
  std::string text;
};
struct Checked {
  std::optional<updater::Version> installed;     // none: it could not be read
  std::optional<std::string> needs_newer_korvo;  // a release this korvo cannot take
  std::variant<NothingNewer, Available, CheckFailed> release;
};
using VersionCheck = std::variant<StatusText, JustInstalled, Checked>;

// Whether `installed` is past the release this korvo was tested with. Build metadata carries no
// precedence: 1.2.0+b5 is not past 1.2.0.
bool newer_than_pin(const updater::Version& installed, const updater::Version& pinned);

// Applies one check to the status (the flags cleared first; a check that read the installed
// version records it); `pinned` none: unreadable pin.
void apply_version_check(DaemonStatus& status, const VersionCheck& check,
                         const std::optional<updater::Version>& pinned);

}  // namespace korvo::gui
