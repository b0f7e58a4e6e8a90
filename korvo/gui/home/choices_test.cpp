/*
 * Checks the composer's list rules on plain HomeState values, without a window. The matching tests
 * open one dropdown with known items and look at the query and the selection after each edit. The
 * choice tests fill in agent configurations and call refresh_choices, often until it returns
 * false, because one rebuild can change a selection that the next signature includes.
 */
#include "korvo/gui/home/choices.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvo::gui::home {
namespace {

using korvo_client::agents::AgentConfig;
using korvo_client::agents::ModelChoice;
using Items = std::vector<std::string>;

// Fills only the list of `kind` and opens it. The selection is stored unchecked, so a case can
// start on an item that does not match the query.
HomeState with_open(DropdownKind kind, Items items, std::size_t selected, std::string query = "") {
  HomeState home;
  home.open_dropdown = kind;
  home.list(kind) = ChoiceList{std::move(items), selected};
  home.query = std::move(query);
  return home;
}

// "Ma" finds both "main" and "Mail" because the query and the items are both lower-cased; "été"
// finds "ÉTÉ" only if the mapping reaches beyond ASCII.
TEST(HomeMatching, IgnoresCaseByTheFullMappingAndKeepsListOrder) {
  const Items items{"main", "Mail", "docs", "my-project", "ÉTÉ"};
  const struct {
    std::string query;
    std::vector<std::size_t> expected;
  } kCases[] = {
      {"", {0, 1, 2, 3, 4}}, {"Ma", {0, 1}}, {"PRO", {3}}, {"été", {4}}, {"zzz", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(matching_indices(with_open(DropdownKind::Workspace, items, 0, c.query)), c.expected);
  }
  HomeState closed = with_open(DropdownKind::Workspace, items, 0);
  // The empty query would match all five items, so an empty result can only come from the closed
  // dropdown.
  closed.open_dropdown.reset();
  EXPECT_TRUE(matching_indices(closed).empty());
}

TEST(HomeMatching, TypingFiltersAndKeepsTheSelectionAmongMatches) {
  HomeState home = with_open(DropdownKind::Workspace, {"main", "Mail", "docs"}, 2);
  // U+0085 is two bytes in UTF-8, 0xC2 0x85, so a filter that judged single bytes could leave a
  // stray 0xC2 in the query.
  type_into_query(home, "M\ta\x1b\u0085");  // a tab, an escape and a C1 control add nothing
  EXPECT_EQ(home.query, "Ma");
  EXPECT_EQ(home.workspaces.selected, 0u);  // moved off "docs"
  home.workspaces.selected = 1;
  type_into_query(home, "x");  // no match: the selection stays
  EXPECT_EQ(home.workspaces.selected, 1u);
  // "Max" shrinks to "Ma" and then "M"; both match "main" and "Mail", so the selection stays at 1.
  erase_query_char(home);
  erase_query_char(home);
  EXPECT_EQ(home.query, "M");
  home.query = "é";
  erase_query_char(home);  // a whole two-byte character
  EXPECT_EQ(home.query, "");
  erase_query_char(home);
  EXPECT_EQ(home.query, "");

  HomeState closed;
  closed.workspaces = {{"a", "b"}, 1};
  type_into_query(closed, "a");
  EXPECT_EQ(closed.workspaces.selected, 1u);
}

TEST(HomeMatching, MoveSelectionWrapsThroughTheMatches) {
  // With the query "a" the matches are items 0, 2 and 3. From the unmatched item 1, a step of 2
  // goes from position 0 to position 2, which is item 3.
  const struct {
    std::size_t selected;
    std::string query;
    int step;
    std::size_t expected;
  } kCases[] = {
      {0, "", -1, 3},  // first to last
      {3, "", 1, 0},   // last to first
      {2, "a", 1, 3},  // "cab" (2) is a match: next match "da" (3)
      {1, "a", 1, 2},  // "b" is not a match: counts as position 0 ("a"), +1 is "cab"
      {1, "a", 2, 3}, {1, "zz", 1, 1},  // nothing matches: nothing moves
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.query + " " + std::to_string(c.step));
    HomeState home = with_open(DropdownKind::Model, {"a", "b", "cab", "da"}, c.selected, c.query);
    move_selection(home, c.step);
    EXPECT_EQ(home.models.selected, c.expected);
  }
}

TEST(HomeChoices, ReplacingAListKeepsTheSelectionByText) {
  // "c" moves from index 2 to 0 and the selection follows it. Index 0 is also the fallback, which
  // the next call shows with a list that has no "c".
  ChoiceList list{{"a", "b", "c"}, 2};
  set_choices(list, {"c", "a"});
  EXPECT_EQ(list.selected, 0u);
  set_choices(list, {"x", "y"});
  EXPECT_EQ(list.selected, 0u);
  list.selected = 7;  // stale: nothing was selected
  set_choices(list, {"y", "x"});
  EXPECT_EQ(list.selected, 0u);
  set_choices(list, {});
  EXPECT_EQ(list.selected_text(), nullptr);
}

// Leaving out `efforts` gives nullopt, which is not the same as the empty vector that some tests
// pass for "Deep".
ModelChoice model(std::string label, std::optional<std::vector<std::string>> efforts = {},
                  std::optional<std::string> default_effort = {}) {
  ModelChoice m;
  m.label = std::move(label);
  m.model = m.label;
  m.efforts = std::move(efforts);
  m.default_effort = std::move(default_effort);
  return m;
}

AgentConfig config(std::string kind, std::string label, std::vector<ModelChoice> models,
                   std::optional<std::string> default_model = {}) {
  AgentConfig c;
  c.kind = std::move(kind);
  c.label = std::move(label);
  c.models = std::move(models);
  c.default_model = std::move(default_model);
  return c;
}

TEST(HomeChoices, AgentListWaitsForTheMachineThenSaysNoneWasFound) {
  HomeState home;
  home.agent_choices.configs_key = "local";
  home.agent_choices.loading.insert("local");
  EXPECT_TRUE(refresh_choices(home, {}, "local"));
  EXPECT_EQ(home.agents.items, Items{std::string(kLoadingAgents)});
  EXPECT_EQ(home.models.items, Items{"Default"});
  EXPECT_EQ(home.efforts.items, Items{"Default"});
  // The first signature was taken with no agent or model selected; now they read as the loading
  // text and "Default", so this call rebuilds and the next one finds nothing new.
  refresh_choices(home, {}, "local");                // the selected agent's text changed: once more
  EXPECT_FALSE(refresh_choices(home, {}, "local"));  // nothing changed: no rebuild
  home.agent_choices.loading.clear();
  // Emptying the loading set does not alter the signature, so without this the list would go on
  // showing the loading text. A computed signature contains separators and is never empty, so
  // clearing it forces a rebuild.
  home.signature.clear();  // what the pump does when a machine's configurations arrive
  EXPECT_TRUE(refresh_choices(home, {}, "local"));
  EXPECT_EQ(home.agents.items, Items{std::string(kNoAgentFound)});
  EXPECT_TRUE(launch_args(home).empty());
}

TEST(HomeChoices, TheDefaultModelMovesTheSelectionOnceAndPiGovernsWhenPresent) {
  HomeState home;
  home.agent_choices.configs = {
      config("codex", "Codex", {model("Fast"), model("Deep", std::vector<std::string>{})}),
      config("claude", "Claude", {model("Default"), model("Opus", {{"Low", "High"}}, "High")},
             "Opus"),
  };
  home.agent_choices.configs_key = "local";
  const Items workspaces{"app", "docs"};
  refresh_choices(home, workspaces, "local");
  EXPECT_EQ(home.agents.items, (Items{"Codex", "Claude"}));
  EXPECT_EQ(home.workspaces.items, workspaces);
  EXPECT_EQ(home.models.items, (Items{"Fast", "Deep"}));

  home.agents.selected = 1;  // Claude names Opus as its default, whose default effort is High
  // The first pass replaces the models and moves the selection to "Opus", which changes the
  // signature; the second rebuilds with the same outcome and the third returns false.
  while (refresh_choices(home, workspaces, "local")) {
  }
  EXPECT_EQ(*home.models.selected_text(), "Opus");
  EXPECT_EQ(home.efforts.items, (Items{"Default", "Low", "High"}));
  EXPECT_EQ(*home.efforts.selected_text(), "High");
  // "Opus" is still recorded as the applied default, so the rebuild that follows this pick leaves
  // it alone.
  home.models.selected = 0;  // the person picks another model: the default does not come back
  while (refresh_choices(home, workspaces, "local")) {
  }
  EXPECT_EQ(*home.models.selected_text(), "Default");

  home.agents.selected = 0;
  // The key stays "local", but the number of configurations goes from 2 to 3, which is enough to
  // change the signature.
  home.agent_choices.configs.push_back(config("pi", "Pi", {model("Sol")}));
  while (refresh_choices(home, workspaces, "local")) {
  }
  EXPECT_EQ(home.models.items, Items{"Sol"});  // from Pi, whichever agent is selected
  EXPECT_EQ(governing_config(home.agent_choices.configs, home.agents)->kind, "pi");
}

TEST(HomeChoices, AModelThatStatesNoEffortsOffersOnlyDefault) {
  HomeState home;
  // The empty vector states that the model has no efforts of its own, which leaves "Default" as
  // the single choice.
  home.agent_choices.configs = {
      config("codex", "Codex", {model("Deep", std::vector<std::string>{})})};
  refresh_choices(home, {}, "local");
  EXPECT_EQ(home.efforts.items, Items{"Default"});
}

}  // namespace
}  // namespace korvo::gui::home
