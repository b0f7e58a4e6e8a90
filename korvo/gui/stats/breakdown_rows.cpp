/*
 * Turns usage groups into display rows, one per group and in the order given, and works out the
 * texts and proportions shown with them. The agent, model, workspace and machine builders differ
 * in the naming function they hand to rows_of. Each row carries a copy of its group, so
 * rank_amount can write the second text from the row alone. Nothing here sorts or keeps state
 * between calls, so the caller supplies the order and the first row's token count for
 * bar_fraction.
 */
#include "korvo/gui/stats/breakdown_rows.h"

#include <fmt/format.h>

#include <algorithm>

#include "korvo/gui/stats/calendar.h"
#include "korvo/gui/stats/stats_formats.h"

namespace korvo::gui::stats {
namespace {

using korvo_index::stats::UsageGroup;

template <class Name>
std::vector<BreakdownItem> rows_of(std::span<const UsageGroup> groups, Name name) {
  std::vector<BreakdownItem> rows;
  rows.reserve(groups.size());
  for (const auto& g : groups) rows.push_back({name(g), "", g});
  return rows;
}

}  // namespace

std::vector<BreakdownItem> agent_rows(std::span<const UsageGroup> groups) {
  return rows_of(groups, [](const UsageGroup& g) -> std::string {
    if (g.label == "claude") return "Claude";
    if (g.label == "pi") return "Pi";
    return g.label;
  });
}

std::vector<BreakdownItem> model_rows(std::span<const UsageGroup> groups) {
  return rows_of(groups, [](const UsageGroup& g) { return g.label; });
}

std::vector<BreakdownItem> workspace_rows(std::span<const UsageGroup> groups, bool show_machines,
                                          std::span<const session_view::ScopeEntry> machines,
                                          const FolderName& folder_name) {
  auto rows = rows_of(groups, [&](const UsageGroup& g) {
    // A group without a folder never reaches folder_name, so that callback need not handle an
    // empty folder.
    return g.label.empty() ? std::string("Unknown folder") : folder_name(g.machine, g.label);
  });
  if (show_machines) {
    // Added after naming, from the machine kept in the row's group; rank_amount later puts it in
    // front of the cost.
    for (auto& row : rows) row.prefix = machine_display_name(machines, row.group.machine) + " · ";
  }
  return rows;
}

std::vector<BreakdownItem> machine_rows(std::span<const UsageGroup> groups,
                                        std::span<const session_view::ScopeEntry> machines) {
  // Groups by machine carry the machine's name in label, whereas workspace groups carry it in
  // machine.
  return rows_of(groups, [&](const UsageGroup& g) { return machine_display_name(machines, g.label); });
}

std::string machine_display_name(std::span<const session_view::ScopeEntry> machines,
                                 std::string_view name) {
  // find_scope's rule, without linking the session page's library into this one.
  const auto entry = std::find_if(machines.begin(), machines.end(),
                                  [&](const session_view::ScopeEntry& e) { return e.name == name; });
  // A listed entry wins even for the local scope; the fixed label is the fallback when the list
  // lacks it.
  if (entry != machines.end()) return entry->label;
  if (name == session_view::kLocalScope) return std::string(session_view::kLocalScopeLabel);
  return std::string(name);
}

std::vector<session_view::ScopeEntry> selected_machines(std::vector<session_view::ScopeEntry> all,
                                                        std::span<const std::string> ticked) {
  // Filtering the list instead of looking up the ticked names keeps the list's order and drops
  // ticked names that are not listed. With nothing ticked the result is empty.
  std::erase_if(all, [&](const session_view::ScopeEntry& e) {
    return std::find(ticked.begin(), ticked.end(), e.name) == ticked.end();
  });
  return all;
}

std::string rank_amount(const BreakdownItem& item) {
  const UsageGroup& g = item.group;
  // A group with no cost and no unpriced tokens still shows "$0.00"; one with both a cost and
  // unpriced tokens shows the known cost.
  const bool unpriced_only = g.cost_micros == 0 && g.unpriced_tokens != 0;
  const std::string cost = unpriced_only ? "" : format_cost(g.cost_micros) + " · ";
  return fmt::format("{}{}{} tokens · {} sessions", item.prefix, cost, format_count(g.tokens()),
                     g.sessions);
}

float bar_fraction(const UsageGroup& group, std::uint64_t first_tokens) {
  // The divisor is at least 1, so a first row of 0 tokens gives no division by zero. The result is
  // not clamped: it stays within 0 to 1 as long as no group has more tokens than the first row.
  const double first = first_tokens < 2 ? 1.0 : static_cast<double>(first_tokens);
  return static_cast<float>(static_cast<double>(group.tokens()) / first);
}

std::vector<TokenShare> token_shares(const korvo_index::stats::UsageOverview& w) {
  // A wrapped sum would be a small divisor and give shares far above 100%.
  const std::uint64_t total = saturating_add(saturating_add(w.input, w.output), saturating_add(w.cache_read, w.cache_write));
  const double whole = total < 2 ? 1.0 : static_cast<double>(total);
  const std::pair<std::string_view, std::uint64_t> kinds[] = {
      {"Cache read", w.cache_read}, {"Input", w.input}, {"Cache write", w.cache_write},
      {"Output", w.output}};
  std::vector<TokenShare> shares;
  for (const auto& [kind, amount] : kinds) {
    // Converted to double before the multiplication, since a large count times 100 could wrap in
    // 64 bits.
    const double percent = static_cast<double>(amount) * 100.0 / whole;
    shares.push_back({kind, fmt::format("{} · {:.1f}%", format_count(amount), percent), percent});
  }
  return shares;
}

}  // namespace korvo::gui::stats
