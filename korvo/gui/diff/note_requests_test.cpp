/*
 * Checks the save, delete, send and stage decisions as direct calls on a DiffState, with no window
 * and no agent running. States are built by the helpers of test_state.h, mostly over the small
 * hunk of eleven_lines, and two_agents supplies the agents. Since several of the functions take
 * part of the state as they decide, the tests look at both the returned plan and what is left in
 * the state. Table cases and blocks carry a trace text that names the failing one.
 */
#include "korvo/gui/diff/note_requests.h"

#include <gtest/gtest.h>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/test_state.h"

namespace korvo::gui::diff {
namespace {

using namespace diff::testing;
using korvo_client::control::AgentInfo;

std::vector<Hunk> eleven_lines() { return {hunk(9, 9, {" a", "-b", "-c", "-d", "+B", " e"})}; }

// The spaces around "why" in the old side case check the trimming as well: all saved cases expect
// the same body.
TEST(PlanSave, TheAnchorFollowsTheComposer) {
  const struct {
    const char* name;
    NoteComposer composer;
    std::string text;
    std::optional<korvo_client::diff::NoteAnchor> anchor;  // none: refused
  } kCases[] = {
      {"one line", {true, {}, 10, 10, NoteSide::New}, "why", {{10, 10, true}}},
      {"old side", {true, {}, 10, 12, NoteSide::Old}, " why ", {{10, 12, false}}},
      {"blank", {true, {}, 10, 10, NoteSide::New}, "  \n ", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because plan_save empties the composer.
    DiffState state = state_with({listed(Layer::Worktree, "a.txt")}, eleven_lines());
    state.composer = c.composer;
    auto plan = plan_save(state, c.text);
    if (!c.anchor) {
      ASSERT_FALSE(plan);
      EXPECT_EQ(plan.error(), Refusal{"A note needs some text"});
      EXPECT_TRUE(state.composer.open) << "the editor stays";
      continue;
    }
    // Two layers are checked: the first is false for a refusal, the second when there was nothing
    // to save.
    ASSERT_TRUE(plan && *plan);
    const auto& add = std::get<AddNote>(**plan);
    EXPECT_EQ(add.body, "why");
    EXPECT_EQ(add.path, "a.txt");
    EXPECT_EQ(add.anchor.start, c.anchor->start);
    EXPECT_EQ(add.anchor.end, c.anchor->end);
    EXPECT_EQ(add.anchor.new_side, c.anchor->new_side);
    EXPECT_FALSE(state.composer.open) << "the editor closes as the save starts";
  }
}

TEST(PressDelete, OnlyASecondPressOnTheSameNoteDeletes) {
  DiffState state;
  EXPECT_FALSE(press_delete(state, "A"));
  EXPECT_EQ(press_delete(state, "B").error().text, "Press D again to delete this note");
  // The press on B above moved the arm from A to B, so this one already counts as the second.
  EXPECT_TRUE(press_delete(state, "B"));
  EXPECT_FALSE(state.pending_delete);
  // A cursor move in between asks again.
  EXPECT_FALSE(press_delete(state, "B"));
  // B is armed again by the press before, so the refusal after this line can only come from the
  // cursor move clearing the arm.
  set_cursor(state, 1, NoteSide::New);
  EXPECT_FALSE(press_delete(state, "B"));
}

std::vector<AgentInfo> two_agents() {
  AgentInfo a;
  a.pane = "%1";
  a.name = "A";
  a.workspace_id = "x";
  AgentInfo b;
  b.pane = "%2";
  // B has no name and its folder ends in a slash, so its label must come from the folder as "app".
  b.cwd = "/srv/app/";
  b.workspace_id = "y";
  return {a, b};
}

TEST(AgentChoices, TheActiveWorkspaceComesFirstAndLabelsFallBack) {
  const auto agents = two_agents();
  EXPECT_EQ(agent_order(agents, "y"), (std::vector<std::size_t>{1, 0}));
  EXPECT_EQ(agent_order(agents, std::nullopt), (std::vector<std::size_t>{0, 1}));
  // An empty id is still an active workspace; it matches neither x nor y, so nothing moves.
  EXPECT_EQ(agent_order(agents, ""), (std::vector<std::size_t>{0, 1}));

  AgentInfo bare;
  bare.agent = "codex";
  // Each row takes away the source that the row before it used: title, then name, then a folder
  // with a usable part.
  const struct {
    std::optional<std::string> title;
    std::string name, cwd, label;
  } kLabels[] = {{"Fix it", "n", "/w", "Fix it"},
                 {{}, "n", "/w", "n"},
                 {{}, "", "/srv/app/", "app"},
                 {{}, "", "//", "codex"}};
  for (const auto& c : kLabels) {
    bare.agent_session_title = c.title;
    bare.name = c.name;
    bare.cwd = c.cwd;
    EXPECT_EQ(agent_label(bare), c.label);
  }
}

TEST(PlanSend, ScopesAgentsAndRefusals) {
  const auto agents = two_agents();
  // B comes first, so agent 0 must resolve to pane %2; a plan that indexed the agents directly
  // would give %1.
  const std::vector<std::size_t> order{1, 0};
  const auto with = [](std::vector<LineNote> notes) {
    return state_with({listed(Layer::Worktree, "a.txt")}, eleven_lines(), std::move(notes));
  };
  {
    SCOPED_TRACE("all open notes go to B's pane without ids, even with none open");
    DiffState state = with({});
    open_send(state, SendScope::AllOpenNotes);
    auto plan = plan_send(state, agents, order);
    ASSERT_TRUE(plan && *plan);
    EXPECT_EQ((*plan)->pane, "%2");
    EXPECT_EQ((*plan)->label, "app");
    EXPECT_FALSE((*plan)->ids);
    EXPECT_FALSE(state.pending_send);
  }
  {
    SCOPED_TRACE("an agent index past the choices");
    DiffState state = with({});
    open_send(state, SendScope::AllOpenNotes);
    // The order holds two entries, so 2 is the first index that is out of range.
    state.pending_send->agent = 2;
    // Refusal's equality includes the error flag; this is the one refusal here that sets it.
    EXPECT_EQ(plan_send(state, agents, order).error(), (Refusal{"No agent to send to", true}));
  }
  {
    SCOPED_TRACE("this file with every note resolved");
    // The file does have a note, but a resolved one, so the refusal shows that state is looked at
    // and not just presence.
    DiffState state = with({note("r", 9, 9, NoteSide::New, NoteState::Resolved)});
    open_send(state, SendScope::FileOpenNotes);
    EXPECT_EQ(plan_send(state, agents, order).error(), Refusal{"No open notes to send"});
  }
  {
    SCOPED_TRACE("a thread's Send names its note wherever the cursor stands");
    DiffState state = with({note("t", 9, 9), note("u", 11, 11)});
    // With no pending send the offer comes from the cursor, so a note is already under it before
    // the panel names "u".
    EXPECT_EQ(send_scopes(state).front(), (ScopeOffer{SendScope::ThisNote, 1}));
    state.pending_send = PendingSend{SendScope::ThisNote, 0, "u"};
    auto plan = plan_send(state, agents, order);
    ASSERT_TRUE(plan && *plan);
    EXPECT_EQ((*plan)->ids, std::vector<std::string>{"u"});
  }
  {
    SCOPED_TRACE("this note without a note");
    DiffState state = with({});
    EXPECT_EQ(send_scopes(state), (std::vector<ScopeOffer>{{SendScope::AllOpenNotes, 0}}));
    // No note is named, so the lookup goes to the cursor, where there is none.
    state.pending_send = PendingSend{SendScope::ThisNote, 0, {}};
    EXPECT_EQ(plan_send(state, agents, order).error(), Refusal{"Put the cursor on a note first"});
  }
}

TEST(PlanStage, LayersDecideAndARenameTakesBothPaths) {
  auto renamed = listed(Layer::Staged, "new.txt");
  renamed.old_path = "old.txt";
  DiffState state = state_with({listed(Layer::Worktree, "a.txt"), renamed}, {});
  // The first two requests name listed files in the wrong layer for the action; the third names a
  // file that is not listed at all.
  EXPECT_FALSE(plan_stage(state, {Layer::Worktree, "a.txt"}, true)) << "unstaging a worktree file";
  EXPECT_FALSE(plan_stage(state, {Layer::Staged, "new.txt"}, false));
  EXPECT_FALSE(plan_stage(state, {Layer::Worktree, "gone.txt"}, false));
  auto plan = plan_stage(state, {Layer::Staged, "new.txt"}, true);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->repository, "/src/app");
  // The current path comes first and the old one second.
  EXPECT_EQ(plan->paths, (std::vector<std::string>{"new.txt", "old.txt"}));
}

}  // namespace
}  // namespace korvo::gui::diff
