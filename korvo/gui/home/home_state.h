// korvo/gui/home/home_state.h — the state behind the home page's prompt composer: the four choice
// lists (agents, workspaces, models, efforts), the dropdown that is open with its filter, the
// chip that has the keyboard, the status line, the send in progress, and what the choices are
// rebuilt from (the agent configurations of the selected workspace's machine, the signature of
// the last rebuild, the workspace that should become selected once it is listed). One per window
// (a record of the view's pages); the composer's code in korvo/gui/home/ reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "korvo_client/agents.h"

namespace korvo::gui {

// The composer's lists, in the order the lists of `HomeState` are kept; the agent list has no
// chip of its own.
enum class DropdownKind : std::uint8_t { Agent, Workspace, Model, Effort };

// Display texts with the selected one. `selected` may be stale (past the end means nothing is
// selected): every reader checks it against the length.
struct ChoiceList {
  std::vector<std::string> items;
  std::size_t selected = 0;

  // The selected item's text, or null when nothing is selected.
  const std::string* selected_text() const {
    return selected < items.size() ? &items[selected] : nullptr;
  }
};

// A workspace that should become selected as soon as the workspace list holds it: its machine
// ("local" for this computer) and its path.
struct PendingTarget {
  std::string machine;
  std::string path;
};

// The agent configurations of the machines the window has asked, and the ones the composer uses
// now: those of the selected workspace's machine.
struct AgentChoices {
  std::vector<korvo_client::agents::AgentConfig> configs;
  std::optional<std::string> configs_key;  // the machine they belong to; none before the first load
  std::map<std::string, std::vector<korvo_client::agents::AgentConfig>> cache;  // by machine key
  std::set<std::string> loading;  // machines whose configurations a worker fetches
};

struct HomeState {
  ChoiceList agents;
  ChoiceList workspaces;  // entry i is entry i of the window's workspace choices
  ChoiceList models;
  ChoiceList efforts;
  std::string query;    // what was typed while a dropdown is open: its filter
  std::string notice;   // the status line under the composer; empty when there is nothing to say
  bool open = false;    // the home page is on show
  bool active = false;  // the choices are kept current (set with `open`, cleared on leaving)
  std::optional<DropdownKind> open_dropdown;
  std::optional<DropdownKind> dismissed_dropdown;  // the one a press outside last closed
  std::optional<DropdownKind> focused;             // the chip clicked or tabbed to last
  bool sending = false;  // a send's worker runs: further sends do nothing until its outcome

  // What the choices were last rebuilt from, so that a frame that changed nothing costs one
  // comparison.
  std::string signature;
  bool choices_stale = false;  // new agent configurations arrived: rebuild at the next pump
  std::optional<std::string> applied_default_model;  // the default model last applied
  std::optional<std::string> effort_default_model;   // the model whose default effort was applied
  std::optional<PendingTarget> pending_target;
  // Canonical forms of the paths compared against the pending target, by (machine, path), so
  // that frames while a target waits read the file system once per path.
  std::map<std::pair<std::string, std::string>, std::string> canonical_paths;

  AgentChoices agent_choices;

  ChoiceList& list(DropdownKind kind) {
    switch (kind) {
      case DropdownKind::Agent:
        return agents;
      case DropdownKind::Workspace:
        return workspaces;
      case DropdownKind::Model:
        return models;
      case DropdownKind::Effort:
        break;
    }
    return efforts;
  }
  const ChoiceList& list(DropdownKind kind) const {
    return const_cast<HomeState&>(*this).list(kind);
  }
};

}  // namespace korvo::gui
