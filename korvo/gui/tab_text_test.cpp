/*
 * Checks the tab's words, colours and sizes on hand-built tabs and agent rows, with no window or
 * daemon. Two helpers fill in just the fields that the functions under test read, and the tests
 * then change single fields to move from one rule to the next. Most expectations sit in tables
 * whose rows each stand for one rule or edge case.
 */
#include "korvo/gui/tab_text.h"

#include <vector>

#include <gtest/gtest.h>

namespace korvo::gui {
namespace {

using korvo_client::control::AgentInfo;
using korvo_client::control::Tab;

// `focused_pane` and `title` are left at their defaults; tests that need them set them afterwards.
Tab tab_with(std::string name, std::string process, std::uint16_t number = 1) {
  Tab tab;
  tab.index = number;
  tab.tab_id = "t" + std::to_string(number);
  tab.name = std::move(name);
  tab.agent = std::move(process);
  return tab;
}

// Every row belongs to workspace "w1" and names the agent "codex", so a lookup can match only
// under that workspace id.
AgentInfo agent_on(std::string pane, std::uint16_t tab, std::string status, bool focused) {
  AgentInfo a;
  a.pane = std::move(pane);
  a.tab = tab;
  a.agent = "codex";
  a.status = std::move(status);
  a.workspace_id = "w1";
  a.focused = focused;
  return a;
}

// The table covers a dot folder, a leading slash, a trailing slash, a label without slashes, an
// empty label and an empty middle part.
TEST(TabText, ShortenedPathKeepsTheLastPartAndCutsTheOthersByCharacter) {
  const struct {
    const char* label;
    const char* shortened;
  } kCases[] = {
      {"~/Code/.config/korvo", "~/C/.c/korvo"},
      {"/usr/local/bin", "/u/l/bin"},
      {"~/src/", "~/s/"},
      {"korvo", "korvo"},
      {"", ""},
      {"/\xC3\x89t\xC3\xA9/docs", "/\xC3\x89/docs"},  // a non-ASCII first letter stays whole
      {"a//b", "a//b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(shortened_path(c.label), c.shortened);
  }
}

TEST(TabText, TitleFallsBackFromNameToAgentTitleToProcessAndFolder) {
  // The titled agent is passed even in the row where the tab has a name, which shows that the name
  // wins over the session title and not merely that it is used when alone.
  AgentInfo titled = agent_on("%1", 1, "idle", false);
  titled.agent_session_title = "Fix the parser";
  const struct {
    const char* what;
    Tab tab;
    const AgentInfo* agent;
    bool several;
    const char* title;
  } kCases[] = {
      {"name", tab_with("  build  ", "zsh"), &titled, true, "build"},
      {"spaces are no name", tab_with("   ", "zsh"), &titled, true, "Fix the parser"},
      {"several tabs", tab_with("", "zsh"), nullptr, true, "zsh  ~/C/korvo"},
      {"one tab", tab_with("", "zsh"), nullptr, false, "zsh  ~/Code/korvo"},
      {"no process", tab_with("", " "), nullptr, true, "~/C/korvo"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tab_title(c.tab, c.agent, "~/Code/korvo", c.several), c.title);
  }
}

TEST(TabText, AgentRowPrefersTheFocusedPaneThenFocusBeforeStatusLastWinning) {
  Tab tab = tab_with("", "zsh", 2);
  const std::optional<std::string> w1 = "w1";
  // The third row is both focused and working but sits on tab 1, so it would win if the tab number
  // were ignored.
  std::vector<AgentInfo> agents = {agent_on("%1", 2, "idle", true),
                                   agent_on("%2", 2, "working", false),
                                   agent_on("%3", 1, "working", true)};
  // Addresses are compared, so the function must return the element of `agents` itself and not an
  // equal row.
  EXPECT_EQ(tab_agent(agents, tab, w1), &agents[0]) << "focus ranks before status";
  // Now the first two rows are both unfocused and working, and only their order decides.
  agents[0].focused = false;
  agents[0].status = "working";
  EXPECT_EQ(tab_agent(agents, tab, w1), &agents[1]) << "the last of equals";
  // Naming pane "%1" picks the first row although the rule for equals has just picked the second.
  tab.focused_pane = "%1";
  EXPECT_EQ(tab_agent(agents, tab, w1), &agents[0]);
  // Both rows on the tab would qualify by rank, so null shows that a named pane does not fall back
  // to them.
  tab.focused_pane = "%9";
  EXPECT_EQ(tab_agent(agents, tab, w1), nullptr) << "a named pane without an agent";
  EXPECT_EQ(tab_agent(agents, tab, std::nullopt), nullptr) << "no active workspace";
  EXPECT_EQ(tab_agent(agents, tab, std::string("w2")), nullptr);
}

TEST(TabText, TooltipLinesNameTheTabItsFolderProcessAndAgent) {
  AgentInfo blocked = agent_on("%1", 1, "blocked", false);
  Tab tab = tab_with("api", "");
  // The whole vector is compared, which fixes the order of the lines and the colours as well as
  // the words.
  EXPECT_EQ(tab_tooltip_lines(tab, &blocked, "~/api"),
            (std::vector<TabTipLine>{
                {"Name: api", std::nullopt},
                {"Directory: ~/api", std::nullopt},
                {"Process: No terminal process", std::nullopt},
                {"Agent: codex · Blocked", 0xFF5F56},
                {"Double-click or right-click to rename · drag to reorder", std::nullopt}}));
  AgentInfo review = agent_on("%1", 1, "review", false);
  // Index 3 is the agent's line only because this tab has a name; without the name line it would
  // be index 2.
  EXPECT_EQ(tab_tooltip_lines(tab, &review, "~/api")[3].color, std::nullopt) << "muted";

  Tab plain = tab_with(" ", "zsh");
  // A title that is just the shell's name must give no "Running" line, leaving directory, process
  // and hint.
  plain.title = "zsh";
  const auto lines = tab_tooltip_lines(plain, nullptr, "~");
  ASSERT_EQ(lines.size(), 3u) << "no name, no agent, a plain shell runs nothing";
  EXPECT_EQ(lines[1].text, "Process: zsh");
}

TEST(TabText, TilesRingsAndTitleWidths) {
  const AgentInfo idle = agent_on("%1", 1, "idle", false);
  const AgentInfo review = agent_on("%1", 1, "review", false);
  const AgentInfo done = agent_on("%1", 1, "done", false);
  EXPECT_FALSE(has_status_ring(nullptr));
  EXPECT_FALSE(has_status_ring(&idle));
  // "review" is a status without a colour of its own: it still gets a ring, so the ring must not
  // be decided by whether a colour exists.
  EXPECT_TRUE(has_status_ring(&review));
  EXPECT_EQ(status_color(review.status), std::nullopt) << "ringed in muted";
  EXPECT_TRUE(has_status_ring(&done));
  EXPECT_EQ(status_color(done.status), 0x32D74Bu);
  EXPECT_TRUE(is_claude(" Claude-Code "));
  EXPECT_TRUE(is_claude("CLAUDE"));
  EXPECT_FALSE(is_claude("codex"));
  EXPECT_EQ(tile_colors(TabTile::Claude).face, 0xD97757u);
  EXPECT_EQ(tile_colors(TabTile::Omp).glyph, 0xFFFFFFu);
  EXPECT_EQ(tile_colors(TabTile::Terminal).glyph, 0x4ADE80u);
  // Zero panes must give the width of one, and five the width of three, so both ends of the clamp
  // are covered.
  const struct {
    std::uint16_t panes;
    float width;
  } kWidths[] = {{0, 153}, {1, 153}, {2, 149}, {3, 145}, {5, 145}};
  for (const auto& c : kWidths) EXPECT_EQ(tab_title_width(c.panes), c.width) << c.panes;
}

}  // namespace
}  // namespace korvo::gui
