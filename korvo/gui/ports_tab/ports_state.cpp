// korvo/gui/ports_tab/ports_state.cpp — folding a ports listing into the tab's state.
#include "korvo/gui/ports_tab/ports_state.h"

#include <utility>

namespace korvo::gui::ports_tab {

bool PortsState::apply(
    std::expected<std::vector<korvo_client::ports::ListeningPort>, std::string> answer) {
  if (!answer) {
    const bool changed = error != answer.error();
    error = std::move(answer.error());
    return changed;
  }
  const bool changed = error.has_value() || ports != *answer;
  error.reset();
  ports = std::move(*answer);
  return changed;
}

}  // namespace korvo::gui::ports_tab
