/*
 * Turns restart states and version checks into the text the daemon section shows.
 * apply_version_check changes the status in place: it chooses by the kind of check and, for a
 * completed one, by the release result nested inside it. restart_label and newer_than_pin only
 * read their arguments, and nothing here waits for a worker or starts one.
 */
#include "korvo/gui/window/session/daemon_status.h"

#include <fmt/format.h>

#include "korvo_client/overloaded.h"

namespace korvo::gui {
namespace {

// Takes a copy, so clearing the build part leaves the caller's version as it was.
updater::Version without_build(updater::Version v) {
  v.build.clear();
  return v;
}

}  // namespace

std::string restart_label(const DaemonRestart& restart) {
  switch (restart.state) {
    case DaemonRestart::State::Restarting:
      return "Restarting Dasko…";
    case DaemonRestart::State::Waiting:
      return "Waiting for Dasko";
    case DaemonRestart::State::Failed:
      return restart.failure;
    case DaemonRestart::State::None:
      // None leaves the switch and gets the empty label from the return below.
      break;
  }
  return {};
}

bool newer_than_pin(const updater::Version& installed, const updater::Version& pinned) {
  // A build part on the pin does not count either: 1.2.0 is not past 1.2.0+b5.
  return without_build(installed) > without_build(pinned);
}

void apply_version_check(DaemonStatus& s, const VersionCheck& check,
                         const std::optional<updater::Version>& pinned) {
  // Cleared before the check is looked at, so a plain text or a failure also ends the busy state.
  s.checking_installed = false;
  s.checking_latest = false;
  std::visit(
      korvo_client::Overloaded{
          [&](const StatusText& m) { s.line = m.text; },
          [&](const JustInstalled& m) {
            s.installed = m.version;
            // An offer found before the install no longer applies once a version has just been put
            // in place.
            s.latest.reset();
            s.line = fmt::format("Installed Dasko {} at {}. Restart the daemon to load it.",
                                 m.version.to_string(), m.path);
          },
          [&](const Checked& m) {
            // An unreadable version keeps the one recorded earlier, though the line then says
            // "unknown".
            if (m.installed) s.installed = m.installed;
            const std::string installed = m.installed ? m.installed->to_string() : "unknown";
            // False unless both versions are known, so the branch that reads the pin's text below
            // never meets an empty pin. Installed 1.5.0 with pin 1.4.2 gives true.
            const bool past_pin = m.installed && pinned && newer_than_pin(*m.installed, *pinned);
            std::visit(korvo_client::Overloaded{
                           [&](const NothingNewer&) {
                             s.latest.reset();
                             // Tested first: when a release also needs a newer korvo, the warning
                             // about the untested version is the one shown.
                             if (past_pin) {
                               s.line = fmt::format(
                                   "Dasko {} is newer than this korvo was tested with ({}). If "
                                   "something looks wrong, update korvo.",
                                   installed, pinned->to_string());
                             } else if (m.needs_newer_korvo) {
                               s.line = fmt::format(
                                   "Dasko is up to date for this korvo ({}). Dasko {} comes with a "
                                   "korvo update.",
                                   installed, *m.needs_newer_korvo);
                             } else {
                               s.line = fmt::format("Dasko is up to date ({}).", installed);
                             }
                           },
                           [&](const Available& a) {
                             s.latest = a.version;
                             s.line = fmt::format("Dasko {} is available (installed {}).",
                                                  a.version.to_string(), installed);
                           },
                           [&](const CheckFailed& e) {
                             // `latest` is left alone here, so an offer from an earlier check
                             // outlives a failed one.
                             s.line = fmt::format("could not check Dasko: {}", e.text);
                           },
                       },
                       m.release);
          },
      },
      check);
}

}  // namespace korvo::gui
