/*
 * Feeds keys to page_key on hand-built pages and compares the whole returned command, kind, id and
 * enable flag together. Since page_key changes the page only on Escape, a test can send several
 * keys to one page and set the selection itself between them.
 */
#include "korvo/gui/automations/page_keys.h"

#include <gtest/gtest.h>

namespace korvo::gui::automations {
namespace {

using Kind = KeyCommand::Kind;

// Listed as b (failed), c (running), a (scheduled).
AutomationsPage listed_page() {
  AutomationsPage page;
  page.rows = std::vector<AutomationRow>{
      {.state = "scheduled", .id = "a", .name = "A", .active = true},
      {.state = "failed", .id = "b", .name = "B", .active = true},
      {.state = "running", .id = "c", .name = "C", .active = true},
  };
  return page;
}

TEST(PageKeys, NavigationFollowsListOrderAndStopsAtTheEnds) {
  // "gone" is in no row, so it behaves like no selection: j starts at the first listed row, b, and
  // k at the last, a. An empty command is expected at the ends, where the step would give the same
  // id again.
  const struct {
    std::optional<std::string> selected;
    const char* key;
    KeyCommand want;
  } kCases[] = {
      {std::nullopt, "j", {Kind::Select, "b"}},
      {std::nullopt, "down", {Kind::Select, "b"}},
      {std::nullopt, "k", {Kind::Select, "a"}},
      {"b", "j", {Kind::Select, "c"}},
      {"c", "down", {Kind::Select, "a"}},
      {"a", "j", {}},
      {"b", "k", {}},
      {"b", "up", {}},
      {"gone", "j", {Kind::Select, "b"}},
      {"gone", "up", {Kind::Select, "a"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.key) + " from " + c.selected.value_or("none"));
    AutomationsPage page = listed_page();
    page.selected = c.selected;
    EXPECT_EQ(page_key(page, c.key, false), c.want);
  }
}

TEST(PageKeys, NoRowsClearTheSelection) {
  // A list not yet there and a list that is empty must behave alike.
  for (auto rows : {std::optional<std::vector<AutomationRow>>{},
                    std::optional<std::vector<AutomationRow>>{std::vector<AutomationRow>{}}}) {
    AutomationsPage page;
    page.rows = rows;
    page.selected = "a";
    // One page serves all four keys, because the command only asks for the selection to be cleared
    // and page.selected stays "a".
    for (const char* key : {"j", "k", "up", "down"}) {
      EXPECT_EQ(page_key(page, key, false), (KeyCommand{Kind::Select, std::nullopt})) << key;
    }
  }
}

TEST(PageKeys, RunPauseAndRefresh) {
  AutomationsPage page = listed_page();
  EXPECT_EQ(page_key(page, "n", false), KeyCommand{}) << "nothing selected";
  EXPECT_EQ(page_key(page, "p", false), KeyCommand{});
  // Refreshing needs no selection, unlike n and p just above.
  EXPECT_EQ(page_key(page, "r", false), KeyCommand{Kind::Refresh});
  page.selected = "a";
  EXPECT_EQ(page_key(page, "n", false), (KeyCommand{Kind::Run, "a"}));
  // No detail is loaded yet, so the row's active = true decides and p asks for a pause.
  EXPECT_EQ(page_key(page, "p", false), (KeyCommand{Kind::SetEnabled, "a", false}));
  // A loaded detail that says paused wins over the older row.
  page.detail_id = "a";
  page.detail = AutomationDetail{.id = "a", .enabled = false};
  EXPECT_EQ(page_key(page, "space", false), (KeyCommand{Kind::SetEnabled, "a", true}));
  page.selected = "gone";
  EXPECT_EQ(page_key(page, "p", false), KeyCommand{}) << "not found: nothing";
  page.selected = "a";
  for (const char* key : {"n", "p", "j", "r", "q", "escape"}) {
    EXPECT_EQ(page_key(page, key, true), KeyCommand{}) << "Control held: " << key;
  }
  // Escape without Control would have cleared the selection, so this shows that the page was left
  // untouched too.
  EXPECT_TRUE(page.selected);
}

TEST(PageKeys, EscapeClosesMenuThenDeselectsThenClosesThePage) {
  AutomationsPage page = listed_page();
  page.machine_menu_open = true;
  // All three layers are set at once, so each Escape must undo just one of them.
  page.selected = page.detail_id = "a";
  page.detail = DetailLoading{};
  EXPECT_EQ(page_key(page, "escape", false), KeyCommand{Kind::Redraw});
  EXPECT_FALSE(page.machine_menu_open);
  EXPECT_TRUE(page.selected);
  EXPECT_EQ(page_key(page, "escape", false), KeyCommand{Kind::Redraw});
  EXPECT_FALSE(page.selected);
  EXPECT_TRUE(page.detail_id) << "the detail stays while the panel glides shut";
  EXPECT_EQ(page_key(page, "escape", false), KeyCommand{Kind::Close});

  // q skips the layers that Escape goes through and closes the page even with a row selected.
  AutomationsPage other = listed_page();
  other.selected = "a";
  EXPECT_EQ(page_key(other, "q", false), KeyCommand{Kind::Close});
}

}  // namespace
}  // namespace korvo::gui::automations
