// korvo/gui/updater/update_labels.h — what the update window says for each state of its Updater:
// the heading, the detail line and the action button (none while checking, downloading or
// installing), and byte counts as people read them. Pure.
//   UpdateLabels shown = update_labels(updater->state());
//   format_size(1536) == "1.5 KB"
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::update_window {

enum class UpdateAction { Check, Retry, StartUpdate, Restart };

struct UpdateLabels {
  std::string heading;
  std::string detail;
  std::optional<std::string> button;
  std::optional<UpdateAction> action;
  friend bool operator==(const UpdateLabels&, const UpdateLabels&) = default;
};

UpdateLabels update_labels(const UpdaterState& state);

// Under 1024 "<n> B"; else KB, MB or GB (nothing above) with one decimal: "1.5 MB".
std::string format_size(std::uint64_t bytes);

}  // namespace korvo::gui::update_window
