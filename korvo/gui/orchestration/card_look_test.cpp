/*
 * Checks the card functions on plain values, with time passed in as fixed instants. Several tests
 * run one call over a table of cases, and SCOPED_TRACE puts the case into a failure message. The
 * cases sit where a result switches, such as queued against started or the last millisecond of a
 * turn. The menu test ends by driving one canvas through a sequence of picks, where each call
 * builds on the one before.
 */
#include "korvo/gui/orchestration/card_look.h"

#include <gtest/gtest.h>

namespace korvo::gui::orchestration {
namespace {

using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;
using namespace std::chrono_literals;

Task card_task(std::optional<TaskStatus> status) {
  return Task{.id = "T", .title = "Build", .status = status};
}

TEST(CardTexts, TitleAndDescriptionFallBackAndBlankRunsBecomeOneSpace) {
  Task untitled = card_task(TaskStatus::Queued);
  untitled.title.clear();
  EXPECT_EQ(card_title(untitled), "Untitled task");
  EXPECT_EQ(card_title(card_task(TaskStatus::Queued)), "Build");

  // A prompt of blanks must end like a missing one, so testing the raw text for emptiness is not
  // enough. In the third case the three characters "\r\n " become one space and the space at the
  // end goes.
  const struct {
    std::optional<std::string> prompt;
    std::string shown;
  } kCases[] = {
      {std::nullopt, "No description"},
      {"  \t\n ", "No description"},
      {"fix  the\tbuild\n\nthen\r\n test ", "fix the build then test"},
      {"one", "one"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.prompt.value_or("(none)"));
    Task task = card_task(TaskStatus::Queued);
    task.prompt = c.prompt;
    EXPECT_EQ(card_description(task), c.shown);
  }
}

TEST(CardAgentRow, QueuedCardsShowTheirPickOthersWhoRunsThem) {
  const std::vector<AgentChoice> choices{{"Claude Code", "claude"}, {"Codex", "codex"}};
  // The assignee is optional, so zero is a real pane number; a plain truth test on the number
  // would turn "pane 0" into "Unassigned".
  const auto with_assignee = [](std::optional<TaskStatus> s, std::optional<std::uint32_t> a) {
    Task task = card_task(s);
    task.assignee = a;
    return task;
  };
  // A pick counts only before the start: the Done task holds a pick of codex and still reads
  // "Unassigned". As "pi" is not in `choices`, its stored value serves as both label and mark.
  const struct {
    const char* name;
    Task task;
    std::optional<Pick> pick;
    std::optional<AssignedAgent> agent;
    AgentRow row;
  } kCases[] = {
      {"queued without pick",
       card_task(TaskStatus::Queued),
       std::nullopt,
       std::nullopt,
       {"Any agent", std::nullopt, true}},
      {"bare status counts as queued",
       card_task(std::nullopt),
       Pick{.workspace = "w1"},
       std::nullopt,
       {"Any agent", std::nullopt, true}},
      {"picked choice",
       card_task(TaskStatus::Queued),
       Pick{.agent = "codex"},
       std::nullopt,
       {"Codex", "codex", false}},
      {"picked agent no longer offered",
       card_task(TaskStatus::Queued),
       Pick{.agent = "pi"},
       std::nullopt,
       {"pi", "pi", false}},
      {"running with a named agent",
       with_assignee(TaskStatus::Running, 12),
       std::nullopt,
       AssignedAgent{"claude", "reviewer"},
       {"reviewer", "claude", false}},
      {"running with an unnamed agent",
       with_assignee(TaskStatus::Running, 12),
       std::nullopt,
       AssignedAgent{"codex", ""},
       {"codex", "codex", false}},
      {"assignee without agent",
       with_assignee(TaskStatus::Claimed, 12),
       std::nullopt,
       std::nullopt,
       {"pane 12", std::nullopt, false}},
      {"assignee zero",
       with_assignee(TaskStatus::Claimed, 0),
       std::nullopt,
       std::nullopt,
       {"pane 0", std::nullopt, false}},
      {"nobody",
       card_task(TaskStatus::Done),
       Pick{.agent = "codex"},
       std::nullopt,
       {"Unassigned", std::nullopt, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(agent_row(c.task, c.pick, choices, c.agent), c.row);
  }
}

TEST(CardWorkspaceRow, APickShowsWhileTheMachineHasItElseTheTasksOwn) {
  const std::vector<WorkspaceChoice> workspaces{{"w1", "api"}, {"w2", "web"}};
  const Task queued = card_task(TaskStatus::Queued);
  EXPECT_EQ(workspace_row(queued, Pick{.workspace = "w2"}, workspaces, "own"), "web");
  // An id missing from the list falls back to `own`, unlike the agent row, which shows an unknown
  // agent as stored.
  EXPECT_EQ(workspace_row(queued, Pick{.workspace = "gone"}, workspaces, "own"), "own");
  EXPECT_EQ(workspace_row(queued, Pick{.agent = "codex"}, workspaces, std::nullopt), std::nullopt);
  EXPECT_EQ(
      workspace_row(card_task(TaskStatus::Running), Pick{.workspace = "w2"}, workspaces, "own"),
      "own")
      << "a started task runs where it runs";
}

TEST(CardFold, EasesOutCubicOverAFifthOfASecondAndJumpsWithoutMotion) {
  const Instant t0{std::chrono::seconds(100)};
  constexpr float kFolded = 58, kFull = 124;
  // The travel is 124 - 58 = 66. After 110 of 220 ms the eased share is 1 - 0.5³ = 0.875, or
  // 57.75, so a folding card stands at 66.25 and an unfolding one at 115.75. A stamp later than
  // `now` counts as no time passed, which keeps the height inside its range. At exactly 220 ms
  // `animating` is already false.
  const struct {
    const char* name;
    bool collapsed;
    std::optional<Instant> toggled;
    Instant now;
    bool reduced;
    FoldHeight want;
  } kCases[] = {
      {"never toggled", false, std::nullopt, t0, false, {kFull, false}},
      {"folding starts at the full height", true, t0, t0, false, {kFull, true}},
      {"half way is 7/8 of the travel", true, t0, t0 + 110ms, false, {kFull - 66 * 0.875f, true}},
      {"done at 0.22 s", true, t0, t0 + 220ms, false, {kFolded, false}},
      {"unfolding half way", false, t0, t0 + 110ms, false, {kFolded + 66 * 0.875f, true}},
      {"a stamp ahead of the clock starts over", true, t0 + 1s, t0, false, {kFull, true}},
      {"reduced motion jumps", true, t0, t0, true, {kFolded, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const FoldHeight got = fold_height(c.collapsed, c.toggled, c.now, c.reduced, kFolded, kFull);
    EXPECT_NEAR(got.height, c.want.height, 0.01);
    EXPECT_EQ(got.animating, c.want.animating);
  }
  // The end is exclusive, as with the fold. The chevron turns for 220 ms after the height has
  // settled, so `animating` alone does not tell whether the card is still moving.
  EXPECT_TRUE(chevron_turning(t0, t0 + 439ms));
  EXPECT_FALSE(chevron_turning(t0, t0 + 440ms));
  EXPECT_FALSE(chevron_turning(std::nullopt, t0));
}

TEST(BoardShape, TheSelectedCardIsDrawnLastAndTheCanvasOutgrowsTheCards) {
  const std::vector<Task> tasks{card_task(TaskStatus::Queued), Task{.id = "U"}, Task{.id = "V"}};
  // The other ids keep their order, and a selected id that no task has is not appended.
  EXPECT_EQ(card_order(tasks, std::string("T")), (std::vector<std::string>{"U", "V", "T"}));
  EXPECT_EQ(card_order(tasks, std::string("gone")), (std::vector<std::string>{"T", "U", "V"}));
  EXPECT_EQ(card_order(tasks, std::nullopt), (std::vector<std::string>{"T", "U", "V"}));

  CardRects none;
  const CanvasSize empty = canvas_size(none, 248, 124);
  EXPECT_EQ(empty.width, 312);
  EXPECT_EQ(empty.height, 188);
  CardRects cards;
  // Different cards set the two extents: T reaches furthest right, 400 + 248 = 648, and U furthest
  // down, 600 + 124 = 724. Width and height therefore need separate maxima, here 680 and 756 with
  // the margin.
  cards.add("T", {400, 32, 248, 58});
  cards.add("U", {32, 600, 248, 124});
  const CanvasSize grown = canvas_size(cards, 248, 124);
  EXPECT_EQ(grown.width, 400 + 248 + 32);
  EXPECT_EQ(grown.height, 600 + 124 + 32);
}

TEST(PendingArrow, RunsBetweenTheFacingSidesOfTheCardAndThePointer) {
  const CardRect card{100, 100, 200, 100};  // left 100, right 300, middle 150
  // `want` holds the start, the end, then whether the arrow leaves and enters on the right. The
  // card's end sits at its middle height. A pointer at x = 200 lies within the card's span of 100
  // to 300, so no sides face each other and both ends use the right, which puts the card's end at
  // 300.
  const struct {
    const char* name;
    BoardPoint pointer;
    bool from_out;
    ConnectorGeometry want;
  } kCases[] = {
      {"out, pointer right", {500, 40}, true, {300, 150, 500, 40, true, false, false}},
      {"out, pointer left", {20, 40}, true, {100, 150, 20, 40, false, true, false}},
      {"out, pointer above the card", {200, 0}, true, {300, 150, 200, 0, true, true, false}},
      {"in, pointer left", {20, 40}, false, {20, 40, 100, 150, true, false, false}},
      {"in, pointer right", {500, 40}, false, {500, 40, 300, 150, false, true, false}},
      {"in, pointer above the card", {200, 0}, false, {200, 0, 300, 150, true, true, false}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pending_arrow(card, c.pointer, c.from_out), c.want);
  }
}

TEST(CardMenus, OptionsMarkThePickAndAPickWithNeitherFieldIsRemoved) {
  const std::vector<AgentChoice> choices{{"Claude Code", "claude"}, {"Codex", "codex"}};
  EXPECT_EQ(agent_menu_options(std::nullopt, {}),
            (std::vector<CardMenuOption>{{"Any agent", std::nullopt, true}}));
  EXPECT_EQ(agent_menu_options(Pick{.agent = "codex"}, choices),
            (std::vector<CardMenuOption>{{"Any agent", std::nullopt, false},
                                         {"Claude Code", "claude", false},
                                         {"Codex", "codex", true}}));
  const std::vector<WorkspaceChoice> workspaces{{"w1", "api"}, {"w2", "web"}};
  EXPECT_EQ(workspace_menu_options(std::nullopt, std::string("w2"), workspaces),
            (std::vector<CardMenuOption>{{"api", "w1", false}, {"web", "w2", true}}))
      << "without a pick the task's own workspace is marked";
  EXPECT_EQ(workspace_menu_options(Pick{.workspace = "w1"}, std::string("w2"), workspaces)[0],
            (CardMenuOption{"api", "w1", true}));
  // This menu has no row for "no choice", so it can be empty; render_card_menu then draws "No
  // workspaces".
  EXPECT_TRUE(workspace_menu_options(std::nullopt, std::nullopt, {}).empty());

  // The order of these calls matters: the workspace must join the stored agent, and clearing the
  // agent must leave w1.
  MachineCanvas canvas;
  apply_pick(canvas, "T", CardMenuKind::Agent, "codex");
  EXPECT_EQ(canvas.picks.at("T"), (Pick{.workspace = std::nullopt, .agent = "codex"}));
  apply_pick(canvas, "T", CardMenuKind::Workspace, "w1");
  EXPECT_EQ(canvas.picks.at("T"), (Pick{.workspace = "w1", .agent = "codex"}));
  apply_pick(canvas, "T", CardMenuKind::Agent, std::nullopt);
  EXPECT_EQ(canvas.picks.at("T"), (Pick{.workspace = "w1", .agent = std::nullopt}));
  // Clearing the last field erases the map entry itself; `contains` would still be true for an
  // entry with two empty fields.
  apply_pick(canvas, "T", CardMenuKind::Workspace, std::nullopt);
  EXPECT_FALSE(canvas.picks.contains("T"));
  apply_pick(canvas, "U", CardMenuKind::Agent, std::nullopt);
  EXPECT_TRUE(canvas.picks.empty()) << "\"Any agent\" on a card without a pick stores nothing";
}

}  // namespace
}  // namespace korvo::gui::orchestration
