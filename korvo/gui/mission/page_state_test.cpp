// korvo/gui/mission/page_state_test.cpp — mission control's state rules and keys: the selection
// rule, closing, the manual refresh, and what each key does to the state or asks of the window.
#include "korvo/gui/mission/page_state.h"

#include <gtest/gtest.h>

#include "korvo/gui/mission/page_keys.h"

namespace korvo::gui::mission {
namespace {

using Kind = KeyCommand::Kind;

// Gives two live rows and one resumable one, listed in this order as "pane:7", "pane:9" and
// "resume:claude:w1:0". The third has a workspace and no pane, which is why its id takes the other
// form. The tests below write these ids out, so a change to the rows or their order changes what
// they expect.
MissionPageState three_rows() {
  MissionPageState page;
  page.snapshot = MissionSnapshot{};
  page.snapshot->rows = {
      MissionRow{.agent = "claude", .state = "working", .pane = "7"},
      MissionRow{.agent = "codex", .state = "blocked", .pane = "9"},
      MissionRow{.agent = "claude", .state = "done", .workspace_id = "w1"},
  };
  return page;
}

// Answer mode and the pending close belong to one row; carried over to another row, a second press
// would confirm the wrong close.
TEST(MissionPageState, ANewSelectionEndsAnswerModeAndThePendingClose) {
  MissionPageState page = three_rows();
  select_row(page, "pane:7");
  page.answer_mode = true;
  page.pending_close = "pane:7";
  // select_row() returns early here because the id equals the selection, so both marks set above
  // stay.
  select_row(page, "pane:7");
  EXPECT_TRUE(page.answer_mode) << "the same row again changes nothing";
  EXPECT_EQ(page.pending_close, "pane:7");
  select_row(page, "pane:9");
  EXPECT_FALSE(page.answer_mode);
  EXPECT_FALSE(page.pending_close);
}

TEST(MissionPageState, TheSelectedRowIsOnlyAListedOne) {
  MissionPageState page = three_rows();
  // The selection is written directly, without select_row(), because only the lookup is under
  // test.
  page.selection = "resume:claude:w1:0";
  ASSERT_TRUE(selected_row(page));
  EXPECT_EQ(selected_row(page)->row.agent, "claude");
  // The row is still in the snapshot; listed_rows() leaves it out because its id is in the
  // dismissed set.
  page.dismissed.insert("resume:claude:w1:0");
  EXPECT_FALSE(selected_row(page)) << "a dismissed row is no selection";
  // Without a snapshot there are no listed rows, so even an id that was valid a moment ago finds
  // nothing.
  page.snapshot.reset();
  page.selection = "pane:7";
  EXPECT_FALSE(selected_row(page));
}

TEST(MissionPageState, CloseRestsThePaneAndKeepsTheSnapshot) {
  MissionPageState page = three_rows();
  page.selection = "pane:7";
  page.pending_close = "pane:7";
  page.answer_mode = true;
  page.status_text = "Approve claude…";
  // A spring caught mid-slide, with all three fields away from their defaults, so that the checks
  // below show close() replaced the whole value and did not merely turn it off.
  page.pane_motion = style::PulseState{std::chrono::steady_clock::now(), 0.4f, true};
  page.details_open = true;
  page.close();
  EXPECT_FALSE(page.selection || page.pending_close || page.answer_mode);
  EXPECT_TRUE(page.status_text.empty());
  EXPECT_FALSE(page.pane_motion.start);
  EXPECT_EQ(page.pane_motion.value, 0);
  EXPECT_FALSE(page.pane_motion.on);
  EXPECT_TRUE(page.snapshot);
}

// The running fetch is not stopped. Raising the generation from 0 to 1 is enough, as its answer
// still carries 0 and apply_fetch() will drop it, while the cleared in_flight lets a new fetch
// start.
TEST(MissionPageState, ManualRefreshOutdatesTheRunningFetch) {
  MissionPageState page = three_rows();
  page.in_flight = true;
  page.last_fetch = std::chrono::steady_clock::now();
  page.refresh();
  EXPECT_FALSE(page.in_flight);
  EXPECT_FALSE(page.last_fetch);
  EXPECT_TRUE(page.refresh_requested);
  EXPECT_EQ(page.generation, 1u);
  EXPECT_TRUE(page.snapshot->refreshing) << "the button reads Refreshing at once";
}

TEST(MissionPageState, AMachineSwitchForgetsTheMachineAndRefreshesFirst) {
  MissionPageState page = three_rows();
  // The outer optional is set and the inner one is empty, which means this computer; an unset
  // outer optional would mean that no machine was recorded yet.
  page.machine_key = std::optional<std::string>{};
  page.prompts = {{"9", "Proceed?"}};
  page.dismissed = {"resume:claude:w1:0"};
  page.error = "old";
  page.selection = "pane:7";
  page.pending_close = "pane:7";
  page.answer_mode = true;
  page.in_flight = true;
  // A set time, though it is the clock's epoch: the check below needs last_fetch to hold a value
  // that the switch can clear.
  page.last_fetch = std::chrono::steady_clock::time_point{};
  const auto generation = page.generation;
  page.reset_for_machine("m1");
  EXPECT_EQ(page.machine_key, std::optional<std::optional<std::string>>("m1"));
  EXPECT_EQ(page.generation, generation + 1);
  EXPECT_FALSE(page.snapshot);
  EXPECT_TRUE(page.prompts.empty());
  EXPECT_TRUE(page.dismissed.empty());
  EXPECT_FALSE(page.error || page.selection || page.pending_close || page.answer_mode ||
               page.in_flight || page.last_fetch);
  EXPECT_TRUE(page.refresh_requested);
}

// One page takes three answers in turn: an outdated one, a failed one and a good one.
// apply_fetch() does not raise the generation itself, so the last two are both accepted with
// number 4.
TEST(MissionPageState, FetchAnswersOfAnotherGenerationAreDroppedAndFailuresKeepTheSnapshot) {
  const auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  MissionPageState page = three_rows();
  page.generation = 4;
  page.in_flight = true;
  page.selection = "pane:9";
  page.answer_mode = true;
  // Generation 3 against the page's 4: the empty snapshot in this answer would wipe the three rows
  // if it were applied.
  EXPECT_FALSE(page.apply_fetch(3, jobs::MissionFetch{}, now));
  // Still true, because the fetch of generation 4 is the one being waited for.
  EXPECT_TRUE(page.in_flight);
  EXPECT_EQ(page.snapshot->rows.size(), 3u);

  EXPECT_TRUE(page.apply_fetch(4, std::unexpected(std::string("down")), now));
  EXPECT_EQ(page.error, "down");
  EXPECT_EQ(page.snapshot->rows.size(), 3u) << "a failed fetch keeps the old snapshot";
  // The old rows stay after a failure, so pane 9 is still listed and the selection holds.
  EXPECT_EQ(page.selection, "pane:9");
  EXPECT_FALSE(page.in_flight);
  // A failure counts as a fetch for the timing, so the next one waits a full interval.
  EXPECT_EQ(page.last_fetch, now);

  jobs::MissionFetch fetch;
  // Only pane 7 is left, so the selected "pane:9" no longer matches a row and answer mode ends
  // with it.
  fetch.snapshot.rows = {MissionRow{.agent = "claude", .state = "working", .pane = "7"}};
  fetch.prompts = {{"7", "Go on?"}};
  EXPECT_TRUE(page.apply_fetch(4, std::move(fetch), now));
  EXPECT_FALSE(page.error);
  EXPECT_EQ(page.prompts.at("7"), "Go on?");
  EXPECT_FALSE(page.selection) << "pane 9 is no longer listed";
  EXPECT_FALSE(page.answer_mode);
}

TEST(MissionPageState, FetchIntervals) {
  using std::chrono::milliseconds;
  // One hour past the epoch, so that the step back of an hour below lands on the epoch and not
  // before it.
  const auto t0 = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  // Without a refreshing snapshot only the application's activity decides, 2 s or 10 s. A
  // refreshing one gives 600 ms in both cases, because fetch_interval() tests it first.
  const struct {
    bool snapshot;
    bool refreshing;
    bool active;
    milliseconds interval;
  } kCases[] = {
      {false, false, true, milliseconds(2000)}, {false, false, false, milliseconds(10000)},
      {true, false, true, milliseconds(2000)},  {true, true, false, milliseconds(600)},
      {true, true, true, milliseconds(600)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.interval.count());
    MissionPageState page;
    if (c.snapshot) page.snapshot = MissionSnapshot{.refreshing = c.refreshing};
    EXPECT_EQ(fetch_interval(page, c.active), c.interval);
    EXPECT_TRUE(fetch_due(page, c.active, t0)) << "never fetched";
    page.last_fetch = t0;
    // The bound is inclusive: with an interval of 2000 ms a fetch is not due at 1999 ms and is due
    // at 2000 ms.
    EXPECT_FALSE(fetch_due(page, c.active, t0 + c.interval - milliseconds(1)));
    EXPECT_TRUE(fetch_due(page, c.active, t0 + c.interval));
    // The elapsed time of minus one hour is raised to zero, which is below every interval.
    EXPECT_FALSE(fetch_due(page, c.active, t0 - std::chrono::hours(1))) << "clock stepped back";
  }
}

TEST(MissionPageState, ResumeIndexIsTheNumberAfterTheLastColon) {
  EXPECT_EQ(resume_index("resume:claude:w1:0"), 0u);
  // The workspace part "w:1" holds a colon itself, so only a search from the end finds 12.
  EXPECT_EQ(resume_index("resume:claude:w:1:12"), 12u);
  // Text that is no number gives 0 and no error, so a caller can't tell it from a real index 0.
  EXPECT_EQ(resume_index("resume:claude:w1:x"), 0u);
}

TEST(MissionKeys, MoveTheSelectionWithoutWrappingOrOpeningThePane) {
  MissionPageState page = three_rows();
  // With nothing selected, a step up enters the list from its end.
  EXPECT_EQ(page_key(page, "k", false, false).kind, Kind::Redraw);
  EXPECT_EQ(page.selection, "resume:claude:w1:0") << "k with nothing selected: the last row";
  page_key(page, "j", false, false);
  EXPECT_EQ(page.selection, "resume:claude:w1:0") << "j on the last row stays";
  page_key(page, "up", false, false);
  EXPECT_EQ(page.selection, "pane:9");
  // An id that matches no row is treated like no selection, so a step down enters at the first
  // row.
  page.selection = "pane:gone";
  page_key(page, "down", false, false);
  EXPECT_EQ(page.selection, "pane:7") << "an unlisted selection steps from the start";
  EXPECT_FALSE(page.details_open);
  // No snapshot means no rows to step to, so the key is not taken.
  MissionPageState empty;
  EXPECT_EQ(page_key(empty, "j", false, false).kind, Kind::Ignored);
}

// Each press undoes one layer, the innermost first, and leaves the others as they are. Only a
// press with nothing left to undo asks the window to close the page.
TEST(MissionKeys, ThreeEscapesCancelTheCloseThenDeselectThenClose) {
  MissionPageState page = three_rows();
  page.selection = "pane:7";
  page.pending_close = "pane:7";
  EXPECT_EQ(page_key(page, "escape", false, false).kind, Kind::Redraw);
  EXPECT_FALSE(page.pending_close);
  EXPECT_EQ(page.selection, "pane:7");
  EXPECT_EQ(page_key(page, "escape", false, false).kind, Kind::Redraw);
  EXPECT_FALSE(page.selection);
  EXPECT_EQ(page_key(page, "escape", false, false).kind, Kind::Close);
}

TEST(MissionKeys, CommandKeys) {
  const struct {
    const char* key;
    KeyCommand command;
  } kCases[] = {
      {"enter", {Kind::Go}},
      {"a", {Kind::Answer}},
      {"y", {Kind::Act, AgentAction::Approve}},
      {"i", {Kind::Act, AgentAction::Stop}},
      {"f", {Kind::Act, AgentAction::Fork}},
      {"x", {Kind::Act, AgentAction::Close}},
      {"r", {Kind::Refresh}},
      {"q", {Kind::Close}},
      {"z", {Kind::Ignored}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    // A fresh page for each key, so that no key sees what an earlier one changed. Nothing is
    // selected on it, so these commands come back without a selected row.
    MissionPageState page = three_rows();
    EXPECT_EQ(page_key(page, c.key, false, false), c.command);
    // The last argument stands for Control; with it held even the mapped keys are left alone.
    EXPECT_EQ(page_key(page, c.key, false, true).kind, Kind::Ignored) << "Control held";
  }
  MissionPageState page;
  // "o" changes the page itself, so the test reads details_open and not the returned command.
  page_key(page, "o", false, false);
  EXPECT_TRUE(page.details_open);
  page_key(page, "o", false, false);
  EXPECT_FALSE(page.details_open);
}

// The keys tested here move the selection or act on a row outside answer mode. While the field has
// the keys they must come back as Ignored, or typing an "x" would ask to close the agent.
TEST(MissionKeys, AnswerModeLeavesAllButEnterAndEscapeToTheField) {
  MissionPageState page = three_rows();
  page.selection = "pane:9";
  page.answer_mode = true;
  EXPECT_EQ(page_key(page, "enter", false, false).kind, Kind::SendAnswer);
  // With the third argument set, Enter does not send and goes to the field instead.
  EXPECT_EQ(page_key(page, "enter", true, false).kind, Kind::Ignored);
  EXPECT_EQ(page_key(page, "j", false, false).kind, Kind::Ignored);
  EXPECT_EQ(page_key(page, "x", false, false).kind, Kind::Ignored);
  EXPECT_EQ(page.selection, "pane:9");
  EXPECT_EQ(page_key(page, "escape", false, false).kind, Kind::Redraw);
  EXPECT_FALSE(page.answer_mode);
  EXPECT_EQ(page.selection, "pane:9") << "Escape in answer mode keeps the selection";
}

}  // namespace
}  // namespace korvo::gui::mission
