// korvo/gui/tab_text.cpp — a session tab's title, tooltip and tile.
#include "korvo/gui/tab_text.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "korvo_client/unicode.h"

namespace korvo::gui {
namespace {

namespace unicode = korvo_client::unicode;
using korvo_client::control::AgentInfo;
using korvo_client::control::Tab;

// The first `count` characters of `part` (fewer when it is shorter).
std::string_view first_chars(std::string_view part, std::size_t count) {
  // `end` counts bytes while `i` counts characters. Adding each decoded length keeps the cut on a
  // character boundary, so a two-byte "É" is kept whole.
  std::size_t end = 0;
  for (std::size_t i = 0; i < count && end < part.size(); ++i) {
    end += unicode::decode_at(part, end).length;
  }
  return part.substr(0, end);
}

}  // namespace

// Parts are only copied or cut, so the result is never longer than the label and the one
// reservation is enough.
std::string shortened_path(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  std::size_t start = 0;
  for (std::size_t slash = label.find('/'); slash != std::string_view::npos;
       slash = label.find('/', start)) {
    const std::string_view part = label.substr(start, slash - start);
    if (part == "~") {
      out += part;
    } else if (!part.empty()) {
      // An empty part adds nothing here but still gets its slash below, which keeps a leading "/"
      // and the double slash of "a//b".
      out += first_chars(part, part.starts_with('.') ? 2 : 1);
    }
    out += '/';
    start = slash + 1;
  }
  // What follows the last slash stays whole. After a trailing slash `start` equals the label's
  // size, for which substr gives an empty view instead of throwing.
  out += label.substr(start);
  return out;
}

// The result points into the storage behind `agents` and is valid only as long as that storage is.
const AgentInfo* tab_agent(std::span<const AgentInfo> agents, const Tab& tab,
                           const std::optional<std::string>& workspace_id) {
  if (!workspace_id) return nullptr;
  auto on_tab = [&](const AgentInfo& a) {
    return a.workspace_id == *workspace_id && a.tab == tab.index;
  };
  // A named pane settles the question: if no agent row is on it, the answer is null, even when
  // other panes of the tab have agents.
  if (tab.focused_pane) {
    auto it = std::find_if(agents.begin(), agents.end(), [&](const AgentInfo& a) {
      return on_tab(a) && a.pane == *tab.focused_pane;
    });
    return it == agents.end() ? nullptr : &*it;
  }
  const AgentInfo* best = nullptr;
  // Pairs compare their first member first, so a focused idle row (true, false) outranks an
  // unfocused working one (false, true).
  auto rank = [](const AgentInfo& a) { return std::pair(a.focused, a.status == "working"); };
  for (const AgentInfo& a : agents) {
    // With >= a later row of equal rank replaces the earlier one; > would keep the first.
    if (on_tab(a) && (best == nullptr || rank(a) >= rank(*best))) best = &a;
  }
  return best;
}

// Each candidate is trimmed before it is tested, so one made of blanks falls through to the next.
// `several` matters only once both the name and the session title have failed.
std::string tab_title(const Tab& tab, const AgentInfo* agent, std::string_view directory_label,
                      bool several) {
  const std::string_view name = unicode::trim_white_space(tab.name);
  if (!name.empty()) return std::string(name);
  if (agent != nullptr && agent->agent_session_title) {
    const std::string_view title = unicode::trim_white_space(*agent->agent_session_title);
    if (!title.empty()) return std::string(title);
  }
  const std::string base = several ? shortened_path(directory_label) : std::string(directory_label);
  const std::string_view process = unicode::trim_white_space(tab.agent);
  if (process.empty()) return base;
  return fmt::format("{}  {}", process, base);
}

// Words are matched exactly, including case, so callers pass the raw status and not the
// capitalised form the tooltip shows.
std::optional<std::uint32_t> status_color(std::string_view status) {
  if (status == "done") return 0x32D74B;
  if (status == "working") return 0xFF9F0A;
  if (status == "blocked") return 0xFF5F56;
  return std::nullopt;
}

bool has_status_ring(const AgentInfo* agent) {
  return agent != nullptr && agent->status != "idle";
}

std::vector<TabTipLine> tab_tooltip_lines(const Tab& tab, const AgentInfo* agent,
                                          std::string_view directory_label) {
  std::vector<TabTipLine> lines;
  const std::string_view name = unicode::trim_white_space(tab.name);
  if (!name.empty()) lines.push_back({fmt::format("Name: {}", name), std::nullopt});
  lines.push_back({fmt::format("Directory: {}", directory_label), std::nullopt});
  lines.push_back({tab.agent.empty() ? std::string("Process: No terminal process")
                                     : fmt::format("Process: {}", tab.agent),
                   std::nullopt});
  // The terminal title is searched for a running command only when there is no agent row, so the
  // two lines never appear together.
  if (agent != nullptr) {
    lines.push_back(
        {fmt::format("Agent: {} · {}", agent->agent, unicode::upper_first(agent->status)),
         status_color(agent->status)});
  } else if (auto command = korvo_client::control::running_command(tab.title)) {
    lines.push_back({fmt::format("Running: {}", *command), std::nullopt});
  }
  lines.push_back({"Double-click or right-click to rename · drag to reorder", std::nullopt});
  return lines;
}

TileColors tile_colors(TabTile tile) {
  switch (tile) {
    case TabTile::Claude:
      return {0xD97757, 0xFAF9F5};
    case TabTile::Omp:
      return {0x0A0A0A, 0xFFFFFF};
    case TabTile::Terminal:
    case TabTile::Agent:
      break;
  }
  // Stands after the switch so that it serves both tiles that break and any value outside the
  // enumerators.
  return {0x0F1210, 0x4ADE80};
}

bool is_claude(std::string_view agent) {
  std::string lowered(unicode::trim_white_space(agent));
  // Only the bytes A to Z change, so the bytes of non-ASCII characters pass through untouched.
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered.find("claude") != std::string::npos;
}

float tab_title_width(std::uint16_t panes) {
  // `k` is the number of extra panes that count, 0 to 2; zero panes is handled apart because it
  // would give -1. Two panes make k = 1 and 195 - 30 - 16 = 149.
  const int k = panes == 0 ? 0 : std::min<int>(panes, 3) - 1;
  return static_cast<float>(195 - (4 * k + 24 + 2) - 16);
}

}  // namespace korvo::gui
