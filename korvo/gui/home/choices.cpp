/*
 * Works out what the home composer's lists offer and which item of each is selected.
 * refresh_choices compares a signature of the inputs and, when it differs, rebuilds agents,
 * workspaces, models and efforts in an order where later lists depend on earlier selections. The
 * filter functions work on whichever dropdown is open: they find the matches for the query and
 * then move that list's selection among them. Everything lives in the HomeState passed in, and
 * launch_args reads the final selections from it.
 */
#include "korvo/gui/home/choices.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "korvo_client/unicode.h"

namespace korvo::gui::home {
namespace {

namespace unicode = korvo_client::unicode;
using korvo_client::agents::AgentConfig;

// Typed text that a filter takes: no C0 or C1 control characters.
bool is_printable_code_point(char32_t c) { return c >= 32 && !(c >= 127 && c <= 159); }

// Rebuilds the four lists (the signature has changed).
void rebuild_lists(HomeState& home, std::span<const std::string> workspace_labels,
                   std::string_view machine_key) {
  const AgentChoices& agents = home.agent_choices;
  std::vector<std::string> names;
  names.reserve(agents.configs.size());
  for (const AgentConfig& config : agents.configs) names.push_back(config.label);
  if (names.empty()) {
    names.emplace_back(agents.loading.contains(std::string(machine_key)) ? kLoadingAgents
                                                                         : kNoAgentFound);
  }
  set_choices(home.agents, std::move(names));
  set_choices(home.workspaces, {workspace_labels.begin(), workspace_labels.end()});

  // This must follow the agents' set_choices, since the governing configuration can depend on the
  // agent selected there.
  const AgentConfig* config = governing_config(agents.configs, home.agents);
  set_choices(home.models, config ? config->choices() : std::vector<std::string>{"Default"});
  const std::optional<std::string> default_model =
      config ? config->default_model : std::optional<std::string>();
  // The default is applied only when it differs from the one applied last, so a model picked by
  // hand survives later rebuilds. A configuration without a default stores nullopt, so going back
  // to the earlier one applies its default again.
  if (default_model != home.applied_default_model) {
    home.applied_default_model = default_model;
    if (default_model) {
      auto it = std::ranges::find(home.models.items, *default_model);
      if (it != home.models.items.end()) {
        home.models.selected = static_cast<std::size_t>(it - home.models.items.begin());
      }
    }
  }
  // Read only now because the default above may have moved the selection, and the efforts depend
  // on the model.
  const std::string* model_text = home.models.selected_text();
  const std::string model = model_text ? *model_text : std::string("Default");
  set_choices(home.efforts,
              config ? config->efforts_for(model) : std::vector<std::string>{"Default"});
  // The same once-only rule, per model. The model is recorded before the early returns, so a
  // default effort that is missing or not offered is not tried again on each rebuild.
  if (home.effort_default_model != model) {
    home.effort_default_model = model;
    if (!config) return;
    auto m = std::ranges::find(config->models, model, &korvo_client::agents::ModelChoice::label);
    if (m == config->models.end() || !m->default_effort) return;
    auto it = std::ranges::find(home.efforts.items, *m->default_effort);
    if (it != home.efforts.items.end()) {
      home.efforts.selected = static_cast<std::size_t>(it - home.efforts.items.begin());
    }
  }
}

}  // namespace

std::vector<std::size_t> matching_indices(std::span<const std::string> items,
                                          std::string_view lowered_query) {
  std::vector<std::size_t> out;
  out.reserve(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (lowered_query.empty() ||
        unicode::to_lower(items[i]).find(lowered_query) != std::string::npos) {
      out.push_back(i);
    }
  }
  return out;
}

std::vector<std::size_t> matching_indices(const HomeState& home) {
  if (!home.open_dropdown) return {};
  return matching_indices(home.list(*home.open_dropdown).items, unicode::to_lower(home.query));
}

void filtered_count(HomeState& home) {
  if (!home.open_dropdown) return;
  const std::vector<std::size_t> matches = matching_indices(home);
  if (matches.empty()) return;
  ChoiceList& list = home.list(*home.open_dropdown);
  if (std::ranges::find(matches, list.selected) == matches.end() &&
      matches.front() < list.items.size()) {
    list.selected = matches.front();
  }
}

void type_into_query(HomeState& home, std::string_view text) {
  // The text is taken one code point at a time and dropped or copied whole, so the query never
  // gets part of a character.
  for (std::size_t at = 0; at < text.size();) {
    const unicode::Decoded c = unicode::decode_at(text, at);
    if (is_printable_code_point(c.code_point)) home.query.append(text.substr(at, c.length));
    at += c.length;
  }
  filtered_count(home);
}

void erase_query_char(HomeState& home) {
  if (!home.query.empty()) {
    home.query.resize(home.query.size() -
                      unicode::decode_before(home.query, home.query.size()).length);
  }
  filtered_count(home);
}

void move_selection(HomeState& home, int step) {
  if (!home.open_dropdown) return;
  const std::vector<std::size_t> matches = matching_indices(home);
  if (matches.empty()) return;
  ChoiceList& list = home.list(*home.open_dropdown);
  const auto it = std::ranges::find(matches, list.selected);
  const long n = static_cast<long>(matches.size());
  // A selection outside the matches counts as position 0, so a step of 1 lands on the second
  // match.
  const long position = it == matches.end() ? 0 : static_cast<long>(it - matches.begin());
  // In C++ the remainder of a negative number is negative, so n is added and the remainder taken
  // again: with 4 matches, position 0 and step -1, -1 becomes 3.
  const long moved = ((position + step) % n + n) % n;
  list.selected = matches[static_cast<std::size_t>(moved)];
}

void close_dropdown(HomeState& home) {
  home.open_dropdown.reset();
  home.dismissed_dropdown.reset();
  home.query.clear();
}

void set_choices(ChoiceList& list, std::vector<std::string> items) {
  std::size_t selected = 0;
  // `previous` points into the old items, so the search has to finish before they are replaced
  // below. It is null when nothing valid is selected, and the first item is then taken.
  if (const std::string* previous = list.selected_text()) {
    auto it = std::ranges::find(items, *previous);
    if (it != items.end()) selected = static_cast<std::size_t>(it - items.begin());
  }
  list.items = std::move(items);
  list.selected = selected;
}

const AgentConfig* governing_config(std::span<const AgentConfig> configs,
                                    const ChoiceList& agents) {
  // The result points into `configs` and holds only as long as that storage is unchanged.
  auto pi = std::ranges::find(configs, std::string_view("pi"), &AgentConfig::kind);
  if (pi != configs.end()) return &*pi;
  const std::string* name = agents.selected_text();
  if (!name) return nullptr;
  auto named = std::ranges::find(configs, *name, &AgentConfig::label);
  return named != configs.end() ? &*named : nullptr;
}

std::vector<std::string> launch_args(const HomeState& home) {
  const AgentConfig* config = governing_config(home.agent_choices.configs, home.agents);
  if (!config) return {};
  const std::string* model = home.models.selected_text();
  const std::string* effort = home.efforts.selected_text();
  return config->launch_args(model ? *model : "Default", effort ? *effort : "Default");
}

bool refresh_choices(HomeState& home, std::span<const std::string> workspace_labels,
                     std::string_view machine_key) {
  const std::string* agent = home.agents.selected_text();
  const std::string* model = home.models.selected_text();
  // The signature holds the selections as they are before the rebuild. A rebuild that moves the
  // agent or model makes the next call differ and rebuild again, so callers may need several calls
  // to settle. Neither `machine_key` nor the loading set is part of it: a change in those alone
  // goes unnoticed until the signature is cleared.
  std::string signature =
      fmt::format("{}|{}|{}|{}|", agent ? *agent : "", model ? *model : "",
                  home.agent_choices.configs.size(), home.agent_choices.configs_key.value_or(""));
  for (std::size_t i = 0; i < workspace_labels.size(); ++i) {
    // The separator keeps the labels "ab", "c" distinct from "a", "bc".
    if (i > 0) signature.push_back('\x1f');
    signature.append(workspace_labels[i]);
  }
  if (signature == home.signature) return false;
  home.signature = std::move(signature);
  rebuild_lists(home, workspace_labels, machine_key);
  return true;
}

}  // namespace korvo::gui::home
