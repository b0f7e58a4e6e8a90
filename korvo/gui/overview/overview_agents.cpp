/*
 * Builds the overview's agent entries from the lists the window already holds. For each visible
 * endpoint it combines every agent with the endpoint's place, which supplies the machine and its
 * label, and then sorts the whole collection by status. The remaining functions turn an entry's
 * status into its second line of text and its mark's colour. No state is kept here, so each call
 * reflects the lists as they are at that moment.
 */
#include "korvo/gui/overview/overview_agents.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "korvo/gui/sort_orders.h"
#include "korvo/gui/window/session/endpoint_view.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/session/session_switch.h"
#include "korvo/gui/window/tab_bar/pinned_workspaces.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::overview {
namespace {

// Stands in for this computer where a plain string is needed; elsewhere an empty optional means
// the same.
constexpr std::string_view kLocal = "local";
constexpr std::string_view kJoin = " · ";

// Trailing slashes are peeled off one at a time: "/home/a/src/proj/" first gives an empty tail, is
// cut to "/home/a/src/proj", and then gives "proj". A path of slashes alone gives an empty result.
// The result is a view into `path` and must not outlive it.
std::string_view last_component(std::string_view path) {
  while (!path.empty()) {
    const std::size_t slash = path.rfind('/');
    std::string_view tail = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (!tail.empty()) return tail;
    // An empty tail of a non-empty path means a slash was found, so `slash` is a real position
    // here and the path gets shorter on each pass.
    path = path.substr(0, slash);
  }
  return {};
}

// Skipping empty parts before adding the separator means the detail never starts or ends with one,
// nor has two in a row.
void add_part(std::string& out, std::string_view part) {
  if (part.empty()) return;
  if (!out.empty()) out += kJoin;
  out += part;
}

}  // namespace

std::string overview_agent_title(const korvo_client::control::AgentInfo& agent) {
  if (agent.agent_session_title) return *agent.agent_session_title;
  if (!agent.name.empty()) return agent.name;
  if (auto folder = last_component(agent.cwd); !folder.empty()) return std::string(folder);
  return agent.agent;
}

OverviewAgentEntry make_overview_entry(const korvo_client::control::AgentInfo& agent,
                                       const EntryPlace& place, std::string_view folder_name,
                                       std::string folder) {
  std::string detail;
  add_part(detail, agent.workspace_name);
  if (!agent.cwd.empty()) add_part(detail, folder_name);
  if (agent.branch) add_part(detail, *agent.branch);
  if (place.machine_label) add_part(detail, *place.machine_label);
  return OverviewAgentEntry{
      .status = agent.status,
      .title = overview_agent_title(agent),
      .detail = std::move(detail),
      .pane = agent.pane,
      .machine = place.machine,
      .machine_or_local = place.machine.value_or(std::string(kLocal)),
      .agent_kind = agent.agent,
      .folder = std::move(folder),
      .session = agent.session,
  };
}

void order_overview_entries(std::vector<OverviewAgentEntry>& entries) {
  std::ranges::stable_sort(entries, [](const OverviewAgentEntry& a, const OverviewAgentEntry& b) {
    return overview_status_less(a.status, b.status);
  });
}

std::vector<OverviewAgentEntry> overview_agent_entries(const KorvoView& v) {
  std::vector<OverviewAgentEntry> entries;
  for (const auto& endpoint : visible_endpoints(v)) {
    const auto* agents = endpoint_lists(v, endpoint).agents;
    if (agents == nullptr) continue;
    EntryPlace place{endpoint, std::nullopt};
    // Only remote endpoints get a label, so the detail of an agent on this computer names no
    // machine.
    if (endpoint) place.machine_label = endpoint_label(v.machines, endpoint);
    const std::string key = endpoint.value_or(std::string(kLocal));
    for (const auto& agent : *agents) {
      const std::string name =
          agent.cwd.empty() ? std::string() : session_display_name(v, endpoint, agent.cwd);
      entries.push_back(make_overview_entry(agent, place, name, expand_path(v, key, agent.cwd)));
    }
  }
  // Sorting waits until all endpoints are gathered, so a working agent on a remote machine comes
  // before an idle one here.
  order_overview_entries(entries);
  return entries;
}

std::string overview_status_line(const OverviewAgentEntry& entry) {
  std::string status = korvo_client::unicode::upper_first(entry.status);
  if (entry.detail.empty()) return status;
  return fmt::format("{}{}{}", status, kJoin, entry.detail);
}

style::Rgba overview_status_colour(std::string_view status, style::Rgba muted) {
  if (status == "done") return {0.196f, 0.843f, 0.294f, 1};
  if (status == "working") return {1.0f, 0.624f, 0.039f, 1};
  if (status == "blocked") return {1.0f, 0.373f, 0.337f, 1};
  return muted;
}

}  // namespace korvo::gui::overview
