// korvo/gui/session_view/index_scope.h — the machines whose transcripts the index reads, as the
// search and session pages name them: this computer first ("local"), then every saved machine
// that ssh can reach, by id.
//   for (const auto& entry : index_scope(view.machines)) menu.add(entry.label);
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::machines {
struct MachineInfo;
}

namespace korvo::gui::session_view {

inline constexpr std::string_view kLocalScope = "local";
inline constexpr std::string_view kLocalScopeLabel = "This computer";

struct ScopeEntry {
  std::string name;   // "local", or the machine's id
  std::string label;  // "This computer", or the machine's label (its id when that is empty)
  std::optional<korvo_client::transport::SshTarget> target;  // none for this computer
};

// "local", then each machine of `machines` (in their order) that has an SSH target, but for one
// whose id is "local", which is reserved for this computer.
std::vector<ScopeEntry> index_scope(std::span<const korvo_client::machines::MachineInfo> machines);

// The first entry named `name`; none when no entry is.
const ScopeEntry* find_scope(std::span<const ScopeEntry> scope, std::string_view name);

}  // namespace korvo::gui::session_view
