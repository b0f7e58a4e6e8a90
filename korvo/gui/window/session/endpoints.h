// korvo/gui/window/session/endpoints.h — the window's vocabulary for where a session runs: this
// computer (no machine) or a saved machine, its key ("local", else the machine's name) and the
// label the window shows for it. Pure functions of the view's machine list.
//   endpoint_label(view, std::nullopt);  // "Local"
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvo_client::machines {
struct MachineInfo;
}  // namespace korvo_client::machines

namespace korvo::gui {

// The endpoint key of this computer.
inline constexpr char kLocalEndpoint[] = "local";

// The text key of an endpoint: "local" for this computer, else the machine's name.
std::string endpoint_key(const std::optional<std::string>& endpoint);
// The endpoint a key names: "local" is this computer.
std::optional<std::string> endpoint_from_key(const std::string& key);

// The first machine of `machines` named `name`, or null.
const korvo_client::machines::MachineInfo* find_machine(
    const std::vector<korvo_client::machines::MachineInfo>& machines, std::string_view name);

// "Local" for this computer; for a machine, the label of the first machine of `machines` with
// that name when the label is not empty, else the name; a name not in the list as it stands.
std::string endpoint_label(const std::vector<korvo_client::machines::MachineInfo>& machines,
                           const std::optional<std::string>& endpoint);

}  // namespace korvo::gui
