/*
 * Moves entries of the forwards table out of the running and starting states, leaving entries in
 * other states as they are.
 */
#include "korvo/gui/ports_tab/forwards.h"

namespace korvo::gui::ports_tab {

bool reap_forwards(Forwards& forwards) {
  bool changed = false;
  for (auto& [key, state] : forwards) {
    auto* running = std::get_if<ForwardRunning>(&state);
    if (running == nullptr || !running->forward.has_exited()) continue;
    // Assigning the closed state destroys the PortForward inside the variant, so running must not
    // be used after this line.
    state = ForwardClosed{std::string(kConnectionClosed)};
    changed = true;
  }
  return changed;
}

bool drop_starting(Forwards& forwards, const ForwardKey& key) {
  auto it = forwards.find(key);
  if (it == forwards.end() || !std::holds_alternative<ForwardStarting>(it->second)) return false;
  forwards.erase(it);
  return true;
}

}  // namespace korvo::gui::ports_tab
