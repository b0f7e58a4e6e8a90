// korvo/gui/process/process_page_state.h — the process page's samples of this process.
#pragma once

#include <chrono>
#include <optional>

#include "korvo/gui/process_samples.h"

namespace korvo::gui::process {

struct ProcessPage {
  ProcessHistory history;
  // None: sample at the next tick.
  std::optional<std::chrono::steady_clock::time_point> sampled_at;
};

}  // namespace korvo::gui::process
