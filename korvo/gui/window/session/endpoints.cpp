/*
 * Converts between an endpoint and its text key and finds the label to show, using only the
 * arguments given.
 */
#include "korvo/gui/window/session/endpoints.h"
#include "korvo_client/machines.h"

namespace korvo::gui {

std::string endpoint_key(const std::optional<std::string>& endpoint) {
  return endpoint.value_or(kLocalEndpoint);
}

std::optional<std::string> endpoint_from_key(const std::string& key) {
  if (key == kLocalEndpoint) return std::nullopt;
  return key;
}

// The result points into `machines`, so it is valid only until that vector changes.
const korvo_client::machines::MachineInfo* find_machine(
    const std::vector<korvo_client::machines::MachineInfo>& machines, std::string_view name) {
  for (const auto& m : machines) {
    if (m.id == name) return &m;
  }
  return nullptr;
}

std::string endpoint_label(const std::vector<korvo_client::machines::MachineInfo>& machines,
                           const std::optional<std::string>& endpoint) {
  if (!endpoint) return "Local";
  // A machine "m1" with an empty label reads "m1".
  if (const auto* m = find_machine(machines, *endpoint)) return m->label.empty() ? m->id : m->label;
  return *endpoint;
}

}  // namespace korvo::gui
