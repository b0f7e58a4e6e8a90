// korvo/gui/tab_text.h — the words and colours of a session tab: which agent row belongs to the
// tab, its title (the tab's name, the agent's session title, or the process with the folder,
// shortened when several tabs share the strip), the lines of its tooltip, the tile its icon sits
// on and how wide its title may be. Pure: the tab bar renders from these.
//   std::string title = tab_title(tab, agent, "~/Code/korvo", true);  // "zsh  ~/C/korvo"
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"

namespace korvo::gui {

// `label` with every folder but the last cut to its first character (two for one beginning with
// "."; "~" and empty parts kept): "~/Code/.config/korvo" is "~/C/.c/korvo", "~/src/" is "~/s/".
// Characters are Unicode scalar values.
std::string shortened_path(std::string_view label);

// The agent row of `tab` in the active workspace `workspace_id` (none without one): the row on
// the tab's focused pane when the tab names one; else, of the rows on the tab, the focused one
// before a working one, the last of equals winning.
const korvo_client::control::AgentInfo* tab_agent(
    std::span<const korvo_client::control::AgentInfo> agents, const korvo_client::control::Tab& tab,
    const std::optional<std::string>& workspace_id);

// The tab's title: its trimmed name; else the agent's session title; else the trimmed process
// name, two spaces and the folder (shortened when `several` tabs are shown); else the folder.
std::string tab_title(const korvo_client::control::Tab& tab,
                      const korvo_client::control::AgentInfo* agent,
                      std::string_view directory_label, bool several);

// The colour (0xRRGGBB) of an agent status: "done", "working" and "blocked" have their own, any
// other word none (the caller's muted colour).
std::optional<std::uint32_t> status_color(std::string_view status);

// Whether a tab's icon tile has a status ring: an agent row that is not "idle". The ring is in
// the status colour, muted for a word without one.
bool has_status_ring(const korvo_client::control::AgentInfo* agent);

// One line of a tab's tooltip, in `color` (none: muted).
struct TabTipLine {
  std::string text;
  std::optional<std::uint32_t> color;
  friend bool operator==(const TabTipLine&, const TabTipLine&) = default;
};
// "Name: …" (only with a name), "Directory: …", "Process: …" (or "No terminal process"), the
// agent's "Agent: {agent} · {Status}" in its status colour or, without one, "Running: {command}"
// when the terminal title names one, then the hint.
std::vector<TabTipLine> tab_tooltip_lines(const korvo_client::control::Tab& tab,
                                          const korvo_client::control::AgentInfo* agent,
                                          std::string_view directory_label);

// The tile behind a tab's icon.
enum class TabTile : std::uint8_t { Terminal, Claude, Omp, Agent };
struct TileColors {
  std::uint32_t face;
  std::uint32_t glyph;
};
TileColors tile_colors(TabTile tile);
// Whether the agent's kind names Claude (trimmed, ASCII letters lower-cased).
bool is_claude(std::string_view agent);

// How wide a title may be among several tabs: 153 px with up to one pane, 149 with two, 145 with
// three or more (the icon's cards take the rest).
float tab_title_width(std::uint16_t panes);

}  // namespace korvo::gui
