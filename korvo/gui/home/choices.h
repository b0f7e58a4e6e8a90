// korvo/gui/home/choices.h — the rules of the home composer's lists, as values in and out: which
// items match the dropdown's filter, how typing, deleting and the arrows move the selection, how a
// list is replaced without losing its selection, which agent configuration governs the models,
// efforts and launch arguments, and how the four lists are rebuilt when their inputs change.
// Pure: no view, no file system, no clock.
//   home::type_into_query(home, "ma");
//   auto shown = home::matching_indices(home);  // indices into the open list
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/home/home_state.h"

namespace korvo::gui::home {

// The indices, in list order, of the items whose lower-cased text contains `lowered_query`
// (already lower-cased by the full Unicode mapping); every index when it is empty. The one
// matching loop of the window's filtered lists.
std::vector<std::size_t> matching_indices(std::span<const std::string> items,
                                          std::string_view lowered_query);
// The matches of the open dropdown's list for the query; empty when no dropdown is open.
std::vector<std::size_t> matching_indices(const HomeState& home);

// With a dropdown open and some items matching: a selection that is not a match moves to the
// first match. With no matches it stays.
void filtered_count(HomeState& home);
// Appends the printable characters of `text` to the query (code points below 32 and from 127 to
// 159 are dropped), then keeps the selection among the matches.
void type_into_query(HomeState& home, std::string_view text);
// Removes the query's last character (a whole UTF-8 sequence) when there is one, then keeps the
// selection among the matches.
void erase_query_char(HomeState& home);
// Moves the open list's selection `step` places through its matches, wrapping at both ends; a
// selection that is not a match counts as the first. Nothing without an open dropdown or matches.
void move_selection(HomeState& home, int step);

// Closes the dropdown (none open, none marked as just closed) and empties the filter.
void close_dropdown(HomeState& home);

// Replaces the items; the selection follows its text to the first equal new item, else goes to
// the first item.
void set_choices(ChoiceList& list, std::vector<std::string> items);

// The configuration the composer's choices come from: the first whose kind is "pi", else the one
// whose display name is the selected agent's text, else null.
const korvo_client::agents::AgentConfig* governing_config(
    std::span<const korvo_client::agents::AgentConfig> configs, const ChoiceList& agents);
// The governing configuration's arguments for the selected model and effort (each "Default" when
// nothing is selected); empty without one.
std::vector<std::string> launch_args(const HomeState& home);

// The agent list's stand-ins while a machine has no configurations.
inline constexpr std::string_view kLoadingAgents = "Loading…";
inline constexpr std::string_view kNoAgentFound = "No agent found";

// Keeps the four lists current for `workspace_labels` (in the order of the workspace choices)
// and the selected workspace's machine `machine_key`: rebuilds them only when the signature of
// their inputs changed, and says whether it did. The pending target is the caller's to apply.
bool refresh_choices(HomeState& home, std::span<const std::string> workspace_labels,
                     std::string_view machine_key);

}  // namespace korvo::gui::home
