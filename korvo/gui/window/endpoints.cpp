/*
 * Turns an optional endpoint into a string key and back, with nullopt meaning the local machine,
 * and picks the label shown for it.
 */
#include "korvo/gui/window/endpoints.h"

namespace korvo::gui {

std::string endpoint_key(const std::optional<std::string>& endpoint) {
  return endpoint.value_or(kLocalEndpoint);
}

std::optional<std::string> endpoint_from_key(const std::string& key) {
  if (key == kLocalEndpoint) return std::nullopt;
  return key;
}

std::string endpoint_label(const std::vector<korvo_client::machines::MachineInfo>& machines,
                           const std::optional<std::string>& endpoint) {
  if (!endpoint) return "Local";
  for (const auto& m : machines) {
    if (m.id == *endpoint) return m.label.empty() ? m.id : m.label;
  }
  // An id missing from the list is shown as it is.
  return *endpoint;
}

}  // namespace korvo::gui
