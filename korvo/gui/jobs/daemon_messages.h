// korvo/gui/jobs/daemon_messages.h — what the daemon topic carries: the installed version, a
// release check, update now's install (its notice and errors are action outcomes), the automatic
// update's end, and a daemon command's outcome.
#pragma once

#include <filesystem>
#include <optional>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo/gui/updater/manifest.h"
#include "korvo/gui/updater/version.h"

namespace korvo::gui::jobs {

struct DaemonVersion {
  std::optional<updater::Version> installed;  // none: no daemon, or its answer did not read
};

struct ReleaseCheck {
  std::optional<updater::Version> installed;
  Outcome<std::optional<updater::Release>> newer;  // the newer release, none, or the check's error
  std::optional<updater::Version> latest;          // the project's latest release past the pin
};

// Update now put `release` in place at `path`.
struct DaemonInstalled {
  updater::Release release;
  std::filesystem::path path;
};

// The automatic update ended: what it did, or its error.
struct DaemonUpdated {
  ActionOutcome outcome;
};

// A daemon command (the server's restart) ended: its output, or its error.
struct DaemonCommandDone {
  ActionOutcome outcome;
};

}  // namespace korvo::gui::jobs
