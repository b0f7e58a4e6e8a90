/*
 * Turns a snapshot of an Updater's state into the words and the action of the update window. It
 * keeps no state of its own, so equal input gives equal labels. Button and action are set together
 * or left out together, and the download line gets its byte counts from format_size.
 */
#include "korvo/gui/updater/update_labels.h"

#include <array>

#include <fmt/format.h>

namespace korvo::gui::update_window {

UpdateLabels update_labels(const UpdaterState& state) {
  using Phase = UpdaterState::Phase;
  // Stays empty when the state has no version; only Available and ReadyToRestart print it.
  const std::string version = state.version ? state.version->to_string() : std::string();
  switch (state.phase) {
    case Phase::Idle:
      return {"Updates", "Check the release feed for a newer version.", "Check for updates",
              UpdateAction::Check};
    case Phase::Checking:
      return {"Checking for updates", "Contacting the release feed…", std::nullopt, std::nullopt};
    case Phase::UpToDate:
      return {"You are up to date", "No newer release was found.", "Check again",
              UpdateAction::Check};
    case Phase::Available:
      return {"Update available", fmt::format("Version {} is ready to download.", version),
              "Start Update", UpdateAction::StartUpdate};
    case Phase::Downloading:
      // Without a known total the right side is an ellipsis: 512 bytes received reads "512 B / …".
      return {"Downloading update",
              fmt::format("{} / {}", format_size(state.received),
                          state.total ? format_size(*state.total) : std::string("…")),
              std::nullopt, std::nullopt};
    case Phase::Installing:
      return {"Installing update", "Applying the update…", std::nullopt, std::nullopt};
    case Phase::ReadyToRestart:
      return {"Restart to install", fmt::format("Version {} is staged.", version), "Restart App",
              UpdateAction::Restart};
    case Phase::Failed:
      return {"Update failed", state.message, "Retry", UpdateAction::Retry};
  }
  // Reached only by a phase that matches no case: empty labels and no button.
  return {};
}

std::string format_size(std::uint64_t bytes) {
  if (bytes < 1024) return fmt::format("{} B", bytes);
  constexpr std::array<const char*, 3> kUnits = {"KB", "MB", "GB"};
  double value = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  // `value` is already in KB here, so unit 0 is KB. 1048576 bytes start as 1024.0 and become 1.0
  // MB. The bound on `unit` stops at GB, so larger counts just grow: 5 << 40 bytes give 5120.0 GB.
  while (value >= 1024.0 && unit + 1 < kUnits.size()) {
    value /= 1024.0;
    ++unit;
  }
  return fmt::format("{:.1f} {}", value, kUnits[unit]);
}

}  // namespace korvo::gui::update_window
