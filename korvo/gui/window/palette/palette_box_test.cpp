// The command palette's box in a window on the fake daemon: its frame and rows, the entries of its
// three lists, and its keys.
#include "korvo/gui/window/palette/palette_box.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_commands.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/palette_test_support.h"
#include "korvo/gui/window/palette/palette_window_test_support.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/machines.h"
#include "korvo_ui/window.h"
#include "testing/stub_dasko.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::palette_press;
using testing::PaletteWindow;

// This updates the view without drawing a frame, so a test that reads bounds or text must redraw
// afterwards. It may also be called while the palette is open, which switches the list in place.
void open_palette_in(PaletteWindow& p, PaletteMode mode) {
  p.w.view.update([mode](KorvoView& v, korvo_ui::Context& cx) { open_palette(v, cx, mode); });
}

// The text replaces whatever the field held, and it is set on the field's own entity, so no key
// event or palette_key call takes part. The redraw makes the matching rows readable through the
// window.
void type_query(PaletteWindow& p, std::string text) {
  p.w.view->fields.palette.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
  p.w.redraw();
}

// The event goes straight to palette_key, not through the window's key dispatch, so these tests
// cover what a key does and not how it is routed there.
void press_key(PaletteWindow& p, std::string key) {
  p.w.view.update(
      [&](KorvoView& v, korvo_ui::Context& cx) { palette_key(v, palette_press(key), cx); });
  p.w.redraw();
}

// A box that is not drawn gives an empty string, so a search for a message fails as an ordinary
// expectation.
std::string box_text(PaletteWindow& p) {
  return p.w.window.text("korvo-palette-enter").value_or("");
}

// "label|group|shortcut" of each entry.
std::vector<std::string> rows_shown(const std::vector<PaletteEntry>& entries) {
  // Joining the three parts lets one comparison check text and order together. An entry without a
  // chord ends in a bare bar, as in "New Session|Session|". The entry's command is not compared.
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.label + "|" + e.group + "|" + e.shortcut);
  return out;
}

TEST(PaletteBox, FrameFadeRowsPlaceholdersAndNoMatchLines) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& w = p.w;
  open_palette_in(p, PaletteMode::Commands);
  w.redraw();
  const auto box = w.window.bounds("korvo-palette-enter");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->width(), 560);
  EXPECT_EQ(box->top(), 52);
  EXPECT_LE(box->height(), 420);
  EXPECT_EQ(w.style_of("korvo-palette-enter")->opacity_factor, 0) << "the first frame";
  // The fade follows the test shell's clock, so it stays at 0 until the clock is moved by hand,
  // and a new frame is needed to pick up the new time.
  p.f.shell().clock.advance(140ms);
  w.redraw();
  EXPECT_EQ(w.style_of("korvo-palette-enter")->opacity_factor, 1);

  const auto row = w.window.bounds("korvo-palette-0");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->height(), 30);
  const std::string first = w.window.text("korvo-palette-0").value_or("");
  const auto label = first.find("New Tab"), group = first.find("Session"),
             chord = first.find("Ctrl+Shift+T");
  // Checking the chord alone is enough. npos is the largest size_t, so a missing label or group
  // would fail the strict ordering that follows.
  ASSERT_NE(chord, std::string::npos) << first;
  EXPECT_TRUE(label < group && group < chord) << first;
  EXPECT_EQ(w.view->fields.palette->placeholder, "Type a command…");

  // With no pins, the Pinned case shows its "Nothing pinned" line even for an empty query. The
  // other two cases have entries, and their query matches none of them.
  w.view->settings.pinned_workspaces.clear();
  w.view->core.session_infos = {{"default", true}};
  const struct {
    PaletteMode mode;
    std::string query, placeholder, line;
  } kCases[] = {
      {PaletteMode::Commands, "zzzq", "Type a command…", "No matching commands"},
      {PaletteMode::Sessions, "zzzq", "Switch session…", "No matching sessions"},
      {PaletteMode::Pinned, "", "Open pinned workspaces…",
       "Nothing pinned. Right-click a workspace and choose Pin this Workspace."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    // The palette is not closed between cases, so the placeholder has to follow the mode on each
    // reopening.
    open_palette_in(p, c.mode);
    type_query(p, c.query);
    EXPECT_EQ(w.view->fields.palette->placeholder, c.placeholder);
    EXPECT_NE(box_text(p).find(c.line), std::string::npos) << box_text(p);
    // With no rows the list element is left out altogether, and the message stands in its place.
    EXPECT_FALSE(w.window.bounds("korvo-palette-list"));
  }
  // The last case leaves the palette in Pinned mode. One pin in the window's own session makes the
  // list non-empty, so a failed query now gives the no-match line and not the "Nothing pinned"
  // one.
  w.view->settings.pinned_workspaces = {{w.view->session_name, "local", "/src/app", ""}};
  type_query(p, "zzzq");
  EXPECT_NE(box_text(p).find("No matching workspaces"), std::string::npos) << box_text(p);

  // The backdrop's press closes the palette.
  w.window.click_at(QPointF(8, 780));
  // The box ends at 52 + 420 = 472 at the lowest, so a press at y = 780 falls on the backdrop.
  EXPECT_FALSE(palette_is_open(*w.view));
  EXPECT_FALSE(w.window.bounds("korvo-palette-enter"));
}

TEST(PaletteBox, TheCommandListAndItsGeneratedEntries) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;
  // Both toggles are off and every source of generated entries is emptied, so the command list
  // must equal the fixed rows exactly, with the "Turn On" and "Show" wording.
  v->settings.energy_mode = false;
  v->settings.pane_toolbar = false;
  v->lists.tabs.clear();
  v->lists.agents.clear();
  v->core.session_infos.clear();
  v->screen.reset();
  const std::vector<std::string> kFixedRows = {
      "New Tab|Session|Ctrl+Shift+T",
      "Open Local Terminal|Session|Ctrl+Alt+Shift+T",
      "Close Tab|Session|Ctrl+Shift+W",
      "Split Vertical|Session|Ctrl+Shift+D",
      "Split Horizontal|Session|Ctrl+Alt+Shift+D",
      "New Session|Session|",
      "Rename Session|Session|",
      "New Window|Application|Ctrl+Shift+N",
      "Open Appearances|Application|Ctrl+Shift+,",
      "About korvo|Application|",
      "Quit korvo|Application|Ctrl+Shift+Q",
      "Toggle Sidebar|View|Ctrl+Shift+S",
      "Toggle Right Sidebar|View|Ctrl+Shift+B",
      "Show Tolka|View|",
      "Turn On Energy Mode|View|",
      "Show Pane Toolbar|View|",
      "Increase Font Size|View|Ctrl+Shift+=",
      "Decrease Font Size|View|Ctrl+Shift+-",
      "Reset Font Size|View|Ctrl+Shift+0",
      "Copy|Edit|Ctrl+Shift+C",
      "Paste|Edit|Ctrl+Shift+V",
      "Select All|Edit|Ctrl+Shift+A",
      "Close Window|Window|Ctrl+Alt+Shift+W",
      "Close All Windows|Window|Ctrl+Alt+W",
      "Open Workspace|Workspace|Ctrl+Alt+Shift+O",
      "New Agent|Application|Ctrl+Alt+Shift+N",
      "Search Sessions|Workspace|",
      "Home|Workspace|",
      "Insights|Workspace|",
      "Settings|Application|Ctrl+Alt+Shift+.",
      "Open UI Playground|Application|",
      "Process|Workspace|",
      "Database|Workspace|",
  };
  EXPECT_EQ(rows_shown(command_entries(*v)), kFixedRows);

  v->settings.energy_mode = true;
  // Checking both wordings shows that the setting replaces the label of one row and does not add a
  // second.
  EXPECT_TRUE(p.entry("Turn Off Energy Mode"));
  EXPECT_FALSE(p.entry("Turn On Energy Mode"));

  korvo_client::control::Tab board;
  board.index = 4;
  board.kind = "orch";
  v->lists.tabs = {board};
  const auto agent = [](std::string name, std::optional<std::string> title, std::string cwd) {
    return korvo_client::control::AgentInfo{.pane = "%1",
                                            .agent = "claude",
                                            .name = std::move(name),
                                            .cwd = std::move(cwd),
                                            .title = std::move(title)};
  };
  // Each agent lacks one more source of a name than the one before. "fixer" wins over its title,
  // "vim notes" is used when the name is empty, "/src/app/" gives "app", and "/" has no last
  // component, so the kind "claude" is left.
  v->lists.agents = {agent("fixer", "vim", "/src/app"), agent("", "vim notes", "/src/app"),
                     agent("", "", "/src/app/"), agent("", std::nullopt, "/")};
  std::vector<std::string> generated;
  for (const auto& e : command_entries(*v)) {
    // Session entries share this group, but the session list was cleared above, so only the tab
    // and then the agents remain.
    if (e.group == "Navigate") generated.push_back(e.label);
  }
  EXPECT_EQ(generated, (std::vector<std::string>{"Go to Tab Board", "Focus Agent fixer",
                                                 "Focus Agent vim notes", "Focus Agent app",
                                                 "Focus Agent claude"}));
}

TEST(PaletteBox, PinnedAndSessionLists) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;
  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  m1.label = "build";
  v->machines = {m1};
  v->session_name.reset();
  // With no session name set, the pins without a session belong to this window and the "work" pin
  // is left out. The blank label " " counts as none, so the folder names the pin. "m1" is shown by
  // its label, while "m9" is not among the machines and appears by its id.
  v->settings.pinned_workspaces = {{std::nullopt, "local", "/src/app", ""},
                                   {std::nullopt, "m1", "/src/app/", " "},
                                   {"work", "local", "/src/other", ""},
                                   {std::nullopt, "m9", "/srv/api", ""}};
  ASSERT_FALSE(v->endpoint) << "a window of this computer";
  open_palette_in(p, PaletteMode::Pinned);
  std::vector<std::string> pinned;
  for (const auto& e : palette_rows(*v).entries) pinned.push_back(e.label);
  EXPECT_EQ(pinned, (std::vector<std::string>{"app", "app · build", "api · m9"}))
      << "every endpoint's pins of the session, none of another session";

  v->core.session_infos = {{"default", true}, {"x", false}, {"work", true}};
  open_palette_in(p, PaletteMode::Sessions);
  // The unset session name stands for "default", which makes that row Current. The other two are
  // told apart by their running flag.
  EXPECT_EQ(rows_shown(palette_rows(*v).entries),
            (std::vector<std::string>{"default|Current|", "x|Stopped|", "work|Running|",
                                      "New session|Session|"}));
  // The stub puts DASKO_BIN in the environment, which the window's machine refresh reads.
  ASSERT_TRUE(jobs::wait_for_jobs_for_testing(testing::kJobsEndWithin));
  korvo_testing::StubDasko dasko;
  // Row 0 is "default", so one step down reaches "x", which is stopped, and Enter must start it
  // rather than switch to it.
  press_key(p, "down");
  press_key(p, "enter");
  EXPECT_FALSE(palette_is_open(*v));
  auto started = [&] {
    // The start runs outside the key press, so the test polls the stub's recorded calls and
    // accepts the matching one at any position among them.
    for (const auto& w : dasko.words()) {
      if (w == "--session x server start") return true;
    }
    return false;
  };
  EXPECT_TRUE(p.f.tick_until(v, [&](const KorvoView&) { return started(); }))
      << "the stopped session is started: " << v->status_text;
}

TEST(PaletteBox, KeysStepEnterRunsAndTheHighlightOutlivesTyping) {
  PaletteWindow p;
  ASSERT_TRUE(p.attached);
  auto& v = p.w.view;
  open_palette_in(p, PaletteMode::Commands);
  type_query(p, "nt");
  // Nothing has moved the highlight since opening, so Enter takes row 0, the best match for "nt".
  press_key(p, "enter");
  EXPECT_FALSE(palette_is_open(*v));
  EXPECT_EQ(p.logged(R"("method":"tab.new")").size(), 1u) << "New Tab ranks first";

  // Down at the end stays; Tab steps like Down; the highlighted row is scrolled into view.
  open_palette_in(p, PaletteMode::Commands);
  p.w.redraw();
  const std::size_t rows = palette_rows(*v).rows.size();
  // More than 20 rows of 30 px need at least 630 px, which exceeds the box's 420, so the last row
  // can be seen only if the list scrolls.
  ASSERT_GT(rows, 20u);
  // Reaching the last row from row 0 takes rows - 1 steps. The four steps left over would show any
  // wrapping.
  for (std::size_t i = 0; i < rows + 3; ++i) press_key(p, i % 2 ? "tab" : "down");
  EXPECT_EQ(v->palette.palette.selected, rows - 1);
  p.w.redraw();
  const auto list = p.w.window.bounds("korvo-palette-list");
  const auto last = p.w.window.bounds("korvo-palette-" + std::to_string(rows - 1));
  ASSERT_TRUE(list && last);
  EXPECT_GE(last->top(), list->top());
  EXPECT_LE(last->bottom(), list->bottom());

  // 7 highlighted, then a query down to three matches: the third is highlighted and Enter runs
  // it; Up goes to the second.
  v->palette.palette.selected = 7;
  type_query(p, "font s");
  ASSERT_EQ(palette_rows(*v).rows.size(), 3u);
  EXPECT_EQ(v->palette.palette.selected, 7u) << "typing keeps the highlight";
  EXPECT_NE(p.w.window.text("korvo-palette-2").value_or("").find("Reset Font Size"),
            std::string::npos);
  press_key(p, "up");
  // The stored 7 is first brought down to the last of three rows, 2, and then stepped to 1.
  // Stepping from 7 itself would give 6, past the end of the rows.
  EXPECT_EQ(v->palette.palette.selected, 1u);

  // Escape with text closes at once; reopening shows an empty query on row 0.
  press_key(p, "escape");
  EXPECT_FALSE(palette_is_open(*v));
  open_palette_in(p, PaletteMode::Commands);
  EXPECT_EQ(v->palette.palette.query->text(), "");
  EXPECT_EQ(v->palette.palette.selected, 0u);
  p.w.redraw();
  const auto reopened = p.w.window.bounds("korvo-palette-list");
  const auto first = p.w.window.bounds("korvo-palette-0");
  ASSERT_TRUE(reopened && first);
  // The list was scrolled to its end earlier in this test, and an offset kept across reopening
  // would put row 0 above the list's top edge.
  EXPECT_GE(first->top(), reopened->top()) << "the list is back at its first row";
}

}  // namespace
}  // namespace korvo::gui
