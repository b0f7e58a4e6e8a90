// korvo/gui/mission/page_state_test.cpp — mission control's state rules and keys: the selection
// rule, closing, the manual refresh, and what each key does to the state or asks of the window.
#include "korvo/gui/mission/page_state.h"

#include <gtest/gtest.h>

#include "korvo/gui/mission/page_keys.h"

namespace korvo::gui::mission {
namespace {

using Kind = KeyCommand::Kind;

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

TEST(MissionPageState, ANewSelectionEndsAnswerModeAndThePendingClose) {
  MissionPageState page = three_rows();
  select_row(page, "pane:7");
  page.answer_mode = true;
  page.pending_close = "pane:7";
  select_row(page, "pane:7");
  EXPECT_TRUE(page.answer_mode) << "the same row again changes nothing";
  EXPECT_EQ(page.pending_close, "pane:7");
  select_row(page, "pane:9");
  EXPECT_FALSE(page.answer_mode);
  EXPECT_FALSE(page.pending_close);
}

TEST(MissionPageState, TheSelectedRowIsOnlyAListedOne) {
  MissionPageState page = three_rows();
  page.selection = "resume:claude:w1:0";
  ASSERT_TRUE(selected_row(page));
  EXPECT_EQ(selected_row(page)->row.agent, "claude");
  page.dismissed.insert("resume:claude:w1:0");
  EXPECT_FALSE(selected_row(page)) << "a dismissed row is no selection";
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

TEST(MissionPageState, ResumeIndexIsTheNumberAfterTheLastColon) {
  EXPECT_EQ(resume_index("resume:claude:w1:0"), 0u);
  EXPECT_EQ(resume_index("resume:claude:w:1:12"), 12u);
  EXPECT_EQ(resume_index("resume:claude:w1:x"), 0u);
}

TEST(MissionKeys, MoveTheSelectionWithoutWrappingOrOpeningThePane) {
  MissionPageState page = three_rows();
  EXPECT_EQ(page_key(page, "k", false, false).kind, Kind::Redraw);
  EXPECT_EQ(page.selection, "resume:claude:w1:0") << "k with nothing selected: the last row";
  page_key(page, "j", false, false);
  EXPECT_EQ(page.selection, "resume:claude:w1:0") << "j on the last row stays";
  page_key(page, "up", false, false);
  EXPECT_EQ(page.selection, "pane:9");
  page.selection = "pane:gone";
  page_key(page, "down", false, false);
  EXPECT_EQ(page.selection, "pane:7") << "an unlisted selection steps from the start";
  EXPECT_FALSE(page.details_open);
  MissionPageState empty;
  EXPECT_EQ(page_key(empty, "j", false, false).kind, Kind::Ignored);
}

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
    MissionPageState page = three_rows();
    EXPECT_EQ(page_key(page, c.key, false, false), c.command);
    EXPECT_EQ(page_key(page, c.key, false, true).kind, Kind::Ignored) << "Control held";
  }
  MissionPageState page;
  page_key(page, "o", false, false);
  EXPECT_TRUE(page.details_open);
  page_key(page, "o", false, false);
  EXPECT_FALSE(page.details_open);
}

TEST(MissionKeys, AnswerModeLeavesAllButEnterAndEscapeToTheField) {
  MissionPageState page = three_rows();
  page.selection = "pane:9";
  page.answer_mode = true;
  EXPECT_EQ(page_key(page, "enter", false, false).kind, Kind::SendAnswer);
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
