// korvo/gui/stats/breakdown_rows.h — the rows of the ranked lists (agents, models, projects,
// machines) made from the index's groups in their order: the name shown, a machine prefix for
// projects while more than one machine is shown, the second text ("$1.23 · 45.6K tokens ·
// 3 sessions") and the bar's fraction of the first row; the machines' display names and the
// indexed machine list they come from; the shares of the TOKENS panel.
//   for (auto& item : agent_rows(stats.agents)) list.child(bar(item, first_tokens));
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/session_view/index_scope.h"
#include "korvo_index/stats.h"

namespace korvo::gui::stats {

struct BreakdownItem {
  std::string name;
  std::string prefix;  // "" unless stated
  korvo_index::stats::UsageGroup group;
};

// "Claude" for "claude", "Pi" for "pi", any other label as it is.
std::vector<BreakdownItem> agent_rows(std::span<const korvo_index::stats::UsageGroup> groups);
std::vector<BreakdownItem> model_rows(std::span<const korvo_index::stats::UsageGroup> groups);
// How a folder of a machine reads ("~/work/app"); the window's rule for session folders.
using FolderName = std::function<std::string(std::string_view machine, std::string_view folder)>;
// The folder's display name, "Unknown folder" without one; with `show_machines` the machine's
// display name and " · " as the prefix.
std::vector<BreakdownItem> workspace_rows(std::span<const korvo_index::stats::UsageGroup> groups,
                                          bool show_machines,
                                          std::span<const session_view::ScopeEntry> machines,
                                          const FolderName& folder_name);
std::vector<BreakdownItem> machine_rows(std::span<const korvo_index::stats::UsageGroup> groups,
                                        std::span<const session_view::ScopeEntry> machines);

// The label of the listed machine named `name`, else "This computer" for "local", else the name.
std::string machine_display_name(std::span<const session_view::ScopeEntry> machines,
                                 std::string_view name);
// The machines whose name is in `ticked` (the setting index_machines), in their order.
std::vector<session_view::ScopeEntry> selected_machines(std::vector<session_view::ScopeEntry> all,
                                                        std::span<const std::string> ticked);

// "{prefix}{cost · }{tokens} tokens · {sessions} sessions"; the cost part is left out for a group
// whose only usage has no known price.
std::string rank_amount(const BreakdownItem& item);
// The group's tokens over the first row's (below 2 counts as 1).
float bar_fraction(const korvo_index::stats::UsageGroup& group, std::uint64_t first_tokens);

// A line of the TOKENS panel: "Cache read", then "{count} · {share:.1}%" of `total`.
struct TokenShare {
  std::string_view kind;
  std::string figure;
  double percent = 0;
};
// Cache read, input, cache write, output, each of the window's total tokens.
std::vector<TokenShare> token_shares(const korvo_index::stats::UsageOverview& window);

}  // namespace korvo::gui::stats
