// The send panel in a test window: its scopes, its agents, where the card sits and its fade.
#include "korvo/gui/diff/send_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "korvo/gui/diff/view_test_support.h"
#include "korvo/gui/style/internal/test_nodes.h"
#include "korvo_ui/internal/frame.h"

namespace korvo::gui::diff {
namespace {

using namespace testing;
using korvo_client::control::AgentInfo;
using style::internal::text_node;

// The card is placed absolutely, so it needs a parent that fills the window for its insets to be
// measured from the window's edges.
korvo_ui::Element panel_only(const DiffViewInputs& in) {
  return korvo_ui::div().size_full().child(render_send_panel(in));
}

// The workspace's name is made from its id, so "ws y" in the window shows which agent's workspace
// was drawn.
AgentInfo agent(std::string pane, std::string name, std::string workspace, std::string status) {
  AgentInfo a;
  a.pane = std::move(pane);
  a.agent = "claude";
  a.name = std::move(name);
  a.workspace_id = workspace;
  a.workspace_name = "ws " + workspace;
  a.status = std::move(status);
  return a;
}

// One file a.txt with lines 1–3; its notes as given.
ViewWindow panel_window(std::vector<LineNote> notes, QSizeF size = QSizeF(600, 600)) {
  return ViewWindow(state_with({listed(Layer::Worktree, "a.txt")}, {hunk(1, 1, {" 1", " 2", " 3"})},
                               std::move(notes)),
                    size);
}

// Draws the panel and lets its fade finish (a window that animates draws only on its clock).
void show(ViewWindow& w) {
  // The first draw starts the fade, and the 200 milliseconds outlast its 140. Advancing without
  // that draw would leave no fade running to finish.
  w.t.draw();
  w.t.advance(std::chrono::milliseconds(200));
}

// Text that isn't there gives -1, which matches neither 700 nor 400, so the check fails instead of
// reading through null.
int font_weight_of(const korvo_ui::Window& w, const std::string& text) {
  const auto* node = text_node(w, text);
  return node ? w.frame().text_styles[node->text_style].font_weight : -1;
}

// The note is under the cursor in both cases, so only its state differs: a resolved note still
// counts as "This note" but not towards the file's open notes.
TEST(SendPanel, OffersThisFileOnlyWithOpenNotesThere) {
  const struct {
    const char* name;
    NoteState state;
    bool this_file;
  } kCases[] = {{"an open note", NoteState::Open, true},
                {"only a resolved note", NoteState::Resolved, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ViewWindow w = panel_window({note("n", 2, 2, NoteSide::New, c.state)});
    w.body = panel_only;
    w.state.cursor = 2;  // on the note: "This note" is offered
    w.state.pending_send = PendingSend{SendScope::AllOpenNotes, 0, std::nullopt};
    show(w);
    EXPECT_TRUE(w.t.bounds("korvo-diff-scope-This note"));
    EXPECT_EQ(w.t.bounds("korvo-diff-scope-This file").has_value(), c.this_file);
    EXPECT_TRUE(w.t.bounds("korvo-diff-scope-All files"));
    // With no open note the set of files is empty too, so both counts are 0 and both words take
    // the plural.
    EXPECT_NE(text_node(w.t.window(), c.this_file ? "1 open note across 1 file"
                                                  : "0 open notes across 0 files"),
              nullptr);
    // The description is read after the click, which shows that the choice went through the
    // callback into the state and was drawn again.
    w.t.click("korvo-diff-scope-This note");
    EXPECT_EQ(w.state.pending_send->scope, SendScope::ThisNote);
    EXPECT_NE(text_node(w.t.window(), "The note on R2"), nullptr);
  }
}

TEST(SendPanel, ListsTheAgentsInSendOrderAndAClickChoosesOne) {
  ViewWindow w = panel_window({note("n", 2, 2)});
  w.body = panel_only;
  w.agents = {agent("%1", "other", "y", "idle"), agent("%2", "here", "x", "working")};
  // Position 0 is agents[1], "here", and position 1 is agents[0], "other". The reversed order
  // makes a mix-up of position and index visible.
  w.agent_order = {1, 0};
  w.active_workspace = "x";
  w.state.pending_send = PendingSend{SendScope::AllOpenNotes, 0, std::nullopt};
  show(w);
  EXPECT_EQ(font_weight_of(w.t.window(), "here"), 700) << "the chosen agent";
  EXPECT_EQ(font_weight_of(w.t.window(), "other"), 400);
  EXPECT_NE(text_node(w.t.window(), "ws y"), nullptr) << "another workspace's agent";
  EXPECT_EQ(text_node(w.t.window(), "ws x"), nullptr) << "the active workspace's";
  EXPECT_NE(text_node(w.t.window(), "working"), nullptr);
  EXPECT_NE(text_node(w.t.window(), "Enter sends \u00b7 Tab changes scope \u00b7 Esc cancels"),
            nullptr);
  EXPECT_LT(w.t.bounds("korvo-diff-agent-0")->top(), w.t.bounds("korvo-diff-agent-1")->top());

  // The second row is "other", although it stands first in agents; the pending send must hold 1,
  // its position.
  w.t.click("korvo-diff-agent-1");
  EXPECT_EQ(w.commands, (std::vector<std::string>{"agent"}));
  EXPECT_EQ(w.state.pending_send->agent, 1u);
  EXPECT_EQ(font_weight_of(w.t.window(), "other"), 700);

  // The same agents are drawn again, so "ws x" can only appear because no workspace is active now.
  w.active_workspace.reset();
  show(w);
  EXPECT_NE(text_node(w.t.window(), "ws x"), nullptr) << "no active workspace: every name";
}

TEST(SendPanel, SaysSoWithoutALiveAgent) {
  ViewWindow w = panel_window({});
  w.body = panel_only;
  w.state.pending_send = PendingSend{SendScope::AllOpenNotes, 0, std::nullopt};
  // The window was given no agents and no order, so the panel shows the hint in place of rows.
  show(w);
  EXPECT_NE(text_node(w.t.window(), "No live agent. Start one in a pane, then send."), nullptr);
  EXPECT_FALSE(w.t.bounds("korvo-diff-agent-0"));
}

TEST(SendPanel, SitsAboveThePagesBottomAtMostSPlus407Wide) {
  const struct {
    float page_width;
    // The wide page meets the cap, size 13 plus 407; the narrow one stays below it and loses 12 on
    // each side.
    float card_width;
  } kCases[] = {{600, 13 + 407}, {300, 300 - 24}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.page_width);
    ViewWindow w = panel_window({}, QSizeF(c.page_width, 500));
    w.body = panel_only;
    w.state.pending_send = PendingSend{SendScope::AllOpenNotes, 0, std::nullopt};
    show(w);
    const QRectF card = *w.t.bounds("korvo-diff-send");
    EXPECT_FLOAT_EQ(card.left(), 12);
    EXPECT_FLOAT_EQ(card.width(), c.card_width);
    EXPECT_FLOAT_EQ(card.bottom(), 500 - 8);
  }
}

TEST(SendPanel, FadesInOver140MillisecondsEasingOut) {
  ViewWindow w = panel_window({});
  // The test measures the fade itself, so motion must be on before the first draw.
  w.t.app().set_reduced_motion(false);
  w.body = panel_only;
  w.state.pending_send = PendingSend{SendScope::AllOpenNotes, 0, std::nullopt};
  w.t.draw();
  // Looks the painted style up on every call, since each draw paints the card afresh.
  const auto opacity = [&] { return w.t.window().painted_style_of("korvo-diff-send")->opacity_factor; };
  EXPECT_FLOAT_EQ(opacity(), 0);
  w.t.advance(std::chrono::milliseconds(70));
  w.t.draw();
  // Halfway through, 70 of 140 milliseconds, the ease-out is already at 1 - 0.5^5 = 0.96875; a
  // linear fade would be at 0.5.
  EXPECT_NEAR(opacity(), 1 - std::pow(0.5f, 5), 1e-3);
  w.t.advance(std::chrono::milliseconds(70));
  w.t.draw();
  EXPECT_FLOAT_EQ(opacity(), 1);
}

}  // namespace
}  // namespace korvo::gui::diff
