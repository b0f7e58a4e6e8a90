/*
 * Runs the daemon's version, check and install steps on a DaemonInstaller and packs what they
 * return into one DaemonMessage. Both update jobs follow the same path: read the installed
 * version, check it against the pin, and install only the release that check returned. Failures
 * travel inside the message as ActionOutcomes, and the automatic job also logs them.
 */
#include "korvo/gui/jobs/daemon_jobs.h"

#include <fmt/format.h>

#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo_client/log.h"

namespace korvo::gui::jobs {
namespace {

constexpr std::string_view kDaemonJobsLog = "korvo::gui::jobs::daemon";
constexpr std::string_view kUpToDate = "Dasko is already up to date.";

DaemonUpdated auto_update_failed(std::string text) {
  // Logged before the text is moved into the outcome; the other way round the log would get a
  // moved-from string.
  korvo_client::log::warn(kDaemonJobsLog, "installing Dasko failed", {{"error", text}});
  return DaemonUpdated{ActionOutcome{true, std::move(text)}};
}

}  // namespace

DaemonMessage daemon_version_job(DaemonInstaller& installer) {
  return DaemonVersion{installer.installed_version()};
}

DaemonMessage check_daemon_release_job(DaemonInstaller& installer) {
  auto installed = installer.installed_version();
  // Checked before `installed` is moved into the answer.
  auto newer = installer.check(installed);
  return ReleaseCheck{std::move(installed), std::move(newer), installer.latest_version()};
}

DaemonMessage update_daemon_now_job(DaemonInstaller& installer) {
  auto newer = installer.check(installer.installed_version());
  if (!newer) return ActionOutcome{true, fmt::format("update failed: {}", newer.error())};
  // Two layers: the expected is empty of a value when the check failed, the optional inside it is
  // empty when nothing is newer. Past both tests, **newer is the release.
  if (!*newer) return ActionOutcome{false, std::string(kUpToDate)};
  auto path = installer.install(**newer);
  if (!path) return ActionOutcome{true, fmt::format("install failed: {}", path.error())};
  return DaemonInstalled{std::move(**newer), std::move(*path)};
}

DaemonMessage auto_update_daemon_job(DaemonInstaller& installer) {
  auto newer = installer.check(installer.installed_version());
  if (!newer) return auto_update_failed(std::move(newer.error()));
  if (!*newer) {
    // Nothing is installed here, but the pin is still read, so that an unreadable one is reported
    // instead of "up to date".
    auto pinned = installer.pinned_version();
    if (!pinned) return auto_update_failed(std::move(pinned.error()));
    return DaemonUpdated{ActionOutcome{false, std::string(kUpToDate)}};
  }
  auto path = installer.install(**newer);
  if (!path) return auto_update_failed(std::move(path.error()));
  return DaemonUpdated{
      ActionOutcome{false, fmt::format("Installed Dasko {} at {}. Restart the daemon to load it.",
                                       (*newer)->version.to_string(), path->string())}};
}

}  // namespace korvo::gui::jobs
