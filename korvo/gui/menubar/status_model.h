// korvo/gui/menubar/status_model.h — what the status item's menu is built from (the agent rows,
// the pinned workspaces and the energy flag) and what a choice in it yields (a pick). A pick
// travels inside the menu as one text, fields joined by U+001F; `parse_pick` is the only reader
// of that text. Plain values, no Qt: the window and the application build the rows.
//   auto pick = parse_pick(pick_text(StatusPick{PickAgent{"local", "a1"}}));
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvo::gui::menubar {

// The identity a main window keeps for owning the status item; 0 is never a window's.
using WindowKey = std::uint64_t;

// One agent line of the menu.
struct StatusAgentRow {
  std::string endpoint_key;    // "local" for this computer, else the machine's name
  std::string endpoint_label;  // "Local" or the machine's label
  std::string agent_id;
  std::string title;
  std::string status;  // "working", "blocked", "done", "idle", …
  std::string place;   // the agent's workspace
  std::array<std::uint8_t, 3> dot_colour{};
  friend bool operator==(const StatusAgentRow&, const StatusAgentRow&) = default;
};

// One pinned workspace; `place` is empty for the local session, else the machine's label.
struct StatusPinnedRow {
  std::string session;
  std::string path;
  std::string title;
  std::string place;
  friend bool operator==(const StatusPinnedRow&, const StatusPinnedRow&) = default;
};

// Everything one build of the menu reads; an equal model builds nothing.
struct StatusModel {
  std::vector<StatusAgentRow> agents;
  std::vector<StatusPinnedRow> pinned;
  bool energy = false;
  friend bool operator==(const StatusModel&, const StatusModel&) = default;
};

struct PickAgent {
  std::string endpoint_key;
  std::string agent_id;
  friend bool operator==(const PickAgent&, const PickAgent&) = default;
};
struct PickPinned {
  std::string session;
  std::string path;
  friend bool operator==(const PickPinned&, const PickPinned&) = default;
};
struct PickShow {
  friend bool operator==(const PickShow&, const PickShow&) = default;
};
struct PickAbout {
  friend bool operator==(const PickAbout&, const PickAbout&) = default;
};
struct PickUpdates {
  friend bool operator==(const PickUpdates&, const PickUpdates&) = default;
};
struct PickEnergy {
  friend bool operator==(const PickEnergy&, const PickEnergy&) = default;
};
struct PickQuit {
  friend bool operator==(const PickQuit&, const PickQuit&) = default;
};

// A choice in the status menu.
using StatusPick =
    std::variant<PickAgent, PickPinned, PickShow, PickAbout, PickUpdates, PickEnergy, PickQuit>;

// The separator between a pick's fields inside its menu item.
inline constexpr char kPickSeparator = '\x1f';

// "agent␟ENDPOINT␟ID", "pinned␟SESSION␟PATH", "show", "about", "updates", "energy", "quit".
std::string pick_text(const StatusPick& pick);

// The pick a menu item's text names. None for an unknown first field or an agent or pinned pick
// short of its two fields; fields past those are ignored.
std::optional<StatusPick> parse_pick(std::string_view text);

// An agent item's tool tip: "[STATUS] PLACE", "[STATUS]", "PLACE", or none when both are empty.
std::optional<std::string> agent_tooltip(const StatusAgentRow& row);

// A pinned item's tool tip: "PLACE: PATH" with a place, else the path (possibly empty).
std::string pinned_tooltip(const StatusPinnedRow& row);

}  // namespace korvo::gui::menubar
