// korvo/gui/overview/overview_agents.h — the overview's agent entries: one per agent of every
// visible endpoint (this computer first, then each connected machine), with the title and detail
// the overview shows, ordered by status (working, blocked, done, idle, then the rest; a stable
// sort, so equal ranks keep endpoint and list order). Rebuilt from the in-memory lists on every
// render and every repeat of the reply box's lookup; no daemon request. UI thread.
//   for (const auto& entry : overview_agent_entries(view)) ...
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/style/theme.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui {
class KorvoView;
}  // namespace korvo::gui

namespace korvo::gui::overview {

struct OverviewAgentEntry {
  std::string status;
  std::string title;
  std::string detail;  // its non-empty parts joined with " · "
  std::string pane;
  std::optional<std::string> machine;  // none: this computer
  std::string machine_or_local;        // the machine's name, or "local"
  std::string agent_kind;
  std::string folder;  // the working folder with a leading "~" expanded for its machine
  std::optional<std::string> session;
  friend bool operator==(const OverviewAgentEntry&, const OverviewAgentEntry&) = default;
};

// What an endpoint adds to its agents' entries.
struct EntryPlace {
  std::optional<std::string> machine;        // none: this computer
  std::optional<std::string> machine_label;  // a remote machine's display name; none here
};

// The agent's `agent_session_title`, else its name, else the last non-empty component of its
// `cwd`, else its kind.
std::string overview_agent_title(const korvo_client::control::AgentInfo& agent);

// The entry of `agent` on `place`: `folder_name` is how its `cwd` reads (the detail's second
// part), `folder` its `cwd` expanded.
OverviewAgentEntry make_overview_entry(const korvo_client::control::AgentInfo& agent,
                                       const EntryPlace& place, std::string_view folder_name,
                                       std::string folder);

// Stable-sorts by overview_status_less.
void order_overview_entries(std::vector<OverviewAgentEntry>& entries);

// The entries of all visible endpoints, ordered: the window's own list for its endpoint, the
// cached list of every other one (an endpoint without one adds nothing).
std::vector<OverviewAgentEntry> overview_agent_entries(const KorvoView& view);

// The row's second line: the status with its first letter in upper case, then " · " and the
// detail when it is not empty.
std::string overview_status_line(const OverviewAgentEntry& entry);

// The status mark's colour: done green, working orange, blocked red, else `muted`.
style::Rgba overview_status_colour(std::string_view status, style::Rgba muted);

}  // namespace korvo::gui::overview
