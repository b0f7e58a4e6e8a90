#include "korvo/gui/session_view/index_scope.h"

#include <algorithm>

#include "korvo_client/machines.h"

namespace korvo::gui::session_view {

std::vector<ScopeEntry> index_scope(std::span<const korvo_client::machines::MachineInfo> machines) {
  std::vector<ScopeEntry> scope;
  scope.push_back({std::string(kLocalScope), std::string(kLocalScopeLabel), std::nullopt});
  for (const auto& machine : machines) {
    // "local" names this computer in the index's rows: a saved machine of that id would share them.
    if (machine.id == kLocalScope) continue;
    auto target = machine.ssh_target();
    if (!target) continue;
    scope.push_back(
        {machine.id, machine.label.empty() ? machine.id : machine.label, std::move(target)});
  }
  return scope;
}

const ScopeEntry* find_scope(std::span<const ScopeEntry> scope, std::string_view name) {
  const auto it =
      std::find_if(scope.begin(), scope.end(), [&](const ScopeEntry& e) { return e.name == name; });
  return it == scope.end() ? nullptr : &*it;
}

}  // namespace korvo::gui::session_view
