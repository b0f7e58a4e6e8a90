// korvo/gui/session_view/session_page_test.cpp — the agent session page in a main window: how it
// opens and closes, its header, the pieces of a message, tool calls and the resume buttons.
#include "korvo/gui/session_view/session_page.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_page_slot.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/session_view/session_window_state.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_navigation.h"
#include "testing/instrumented.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_index::transcript::SessionTranscript;
using korvo_index::transcript::TranscriptEntry;
using session_view::Item;
using session_view::PageOrigin;
using testing::RootWindow;
using testing::ShellFixture;

// Reads the same system clock as the page, so ages set relative to it come out as expected in the
// details line.
std::int64_t now_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Updated 300 seconds ago, which the page shows as "5m ago". Folder and branch stay empty, so a
// test that wants them in the details line sets them itself.
korvo_index::IndexedSession indexed(std::string machine) {
  korvo_index::IndexedSession s;
  s.machine = std::move(machine);
  s.path = "/t/a.jsonl";
  s.session_id = "s-1";
  s.title = "Fix the build";
  s.updated = now_seconds() - 300;
  return s;
}

// An output of nullopt is a call without a recorded result, which differs from an empty output.
Item tool(std::string name, std::optional<std::string> output, bool failed = false) {
  return Item{TranscriptEntry::Tool{std::move(name), "cargo build", std::move(output), failed, 0}};
}

// Drives the page inside a real root window; the tests find elements by the ids the page gives
// them, which carry item indexes and text offsets.
struct PageWindow {
  explicit PageWindow(ShellFixture& f) : w(f, QSizeF(1200, 900)) {}
  KorvoView& v() { return *w.view; }
  // Opens `session` from the search page with reading on for this computer.
  void open(korvo_index::IndexedSession session, PageOrigin origin = PageOrigin::Search) {
    // Whatever was open is closed first, so a test can call this repeatedly. The search or
    // overview page must then be marked open, because the session page is drawn inside one of
    // them.
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      close_transient_ui(v);
      (origin == PageOrigin::Search ? v.pages.get<search::SearchWindow>().open
                                    : v.pages.get<overview::OverviewWindow>().open) = true;
      // Both settings must be in place before load_transcript, which hands them to the new page
      // state.
      v.settings.index_agents = true;
      v.settings.index_machines = {"local"};
      session_view::load_transcript(v, std::move(session), origin, cx);
    });
    w.redraw();
  }
  // Puts items straight into the list, with no transcript file or loader reply. Item indexes start
  // at 0 again with each call, and so do the ids built from them.
  void show(std::vector<Item> items) {
    v().pages.get<session_view::SessionView>().reset_list(
        SessionTranscript{std::move(items), false});
    w.redraw();
  }
  // The element must be on screen and set its own text colour, otherwise this fails instead of
  // returning a default.
  korvo_ui::Hsla text_color(std::string_view id) { return w.style_of(id)->text.color.value(); }
  RootWindow w;
};

// Covers both ways out: the general closing of transient UI, and the Back button.
TEST(SessionPageWindow, BackNamesTheOriginAndClosingTransientUiClosesThePage) {
  ShellFixture f;
  PageWindow p(f);
  for (const auto origin : {PageOrigin::Search, PageOrigin::Home}) {
    p.open(indexed("local"), origin);
    ASSERT_TRUE(p.w.window.bounds("korvo-session-page").has_value());
    EXPECT_EQ(p.w.window.text("korvo-session-back"),
              origin == PageOrigin::Search ? "Search" : "Home");
    EXPECT_EQ(p.v().pages.get<session_view::SessionWindow>().id, "s-1");
  }
  close_transient_ui(p.v());
  p.w.redraw();
  EXPECT_FALSE(p.v().pages.get<session_view::SessionView>().is_open());
  EXPECT_FALSE(p.w.window.bounds("korvo-session-page").has_value());

  p.open(indexed("local"));
  // The click runs close() through the listener, so both the content and the window's open flag
  // must be reset.
  p.w.window.click("korvo-session-back");
  p.w.redraw();
  EXPECT_FALSE(p.v().pages.get<session_view::SessionView>().is_open());
  EXPECT_FALSE(p.v().pages.get<session_view::SessionWindow>().open);
}

// HOME is replaced so that the folder /home/ana/app is shortened to ~/app whoever runs the test.
// The session on this computer shows no machine name.
TEST(SessionPageWindow, TheDetailsLineNamesAgentMachineFolderBranchAndAge) {
  ShellFixture f;
  PageWindow p(f);
  korvo_testing::ScopedEnv home({{"HOME", "/home/ana"}});
  auto here = indexed("local");
  here.cwd = "/home/ana/app";
  here.branch = "main";
  p.open(here);
  EXPECT_EQ(p.w.window.text("korvo-session-details"), "Claude · ~/app · main · updated 5m ago");

  // Reading is allowed for old-box, but the window knows no machine of that name, so the line
  // shows its id and the page a notice. An age of 10 seconds reads "just now".
  auto gone = indexed("old-box");
  gone.updated = now_seconds() - 10;
  // Calls load_transcript directly because open() would set index_machines back to this computer
  // alone.
  p.w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    v.settings.index_machines = {"local", "old-box"};
    session_view::load_transcript(v, gone, PageOrigin::Search, cx);
  });
  p.w.redraw();
  EXPECT_EQ(p.w.window.text("korvo-session-details"), "Claude · old-box · updated just now");
  EXPECT_NE(p.w.window.text("korvo-session-page")->find(session_view::kMachineGone),
            std::string::npos);
  EXPECT_EQ(p.w.style_of("korvo-session-continue")->opacity_factor, 1.0f);  // still tries
}

TEST(SessionPageWindow, AUserMessageInThreeRowsIsOneBubble) {
  ShellFixture f;
  PageWindow p(f);
  p.open(indexed("local"));
  // Each block is 1500 bytes and is followed by two line feeds, so the pieces start at 0, 1502 and
  // 3004. Those offsets end the element ids looked up below.
  const std::string block(1500, 'a');
  p.show({Item{TranscriptEntry::User{block + "\n\n" + block + "\n\n" + "end", 0}}});
  const auto first = p.w.window.bounds("korvo-session-piece-0-0");
  const auto middle = p.w.window.bounds("korvo-session-piece-0-1502");
  const auto last = p.w.window.bounds("korvo-session-piece-0-3004");
  ASSERT_TRUE(first && middle && last);
  EXPECT_NEAR(first->bottom(), middle->top(), 0.01);  // no gap between the pieces
  EXPECT_NEAR(middle->bottom(), last->top(), 0.01);

  // The bubble's colour is the page card's own, so its corners are read from what was painted.
  const float r = style::corner_radius();
  auto radii = [&](std::string_view id) { return p.w.style_of(id)->radii; };
  EXPECT_EQ(radii("korvo-session-piece-0-0"), (korvo_ui::Corners{r, r, 0, 0}));
  EXPECT_EQ(radii("korvo-session-piece-0-1502"), (korvo_ui::Corners{0, 0, 0, 0}));
  EXPECT_EQ(radii("korvo-session-piece-0-3004"), (korvo_ui::Corners{0, 0, r, r}));
  EXPECT_EQ(p.w.style_of("korvo-session-piece-0-1502")->background.color,
            style::to_hsla(p.v().theme.panel));
}

TEST(SessionPageWindow, ToolOutputsShowFortyLinesAndKeepEmptyLines) {
  // Every line ends with a feed, so lines(40) also checks that the last feed does not count as a
  // 41st line.
  auto lines = [](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "line " + std::to_string(i) + "\n";
    return out;
  };
  const struct {
    std::string name;
    std::string output;
    std::size_t shown;
    std::optional<std::string> more;
  } kCases[] = {
      {"41 lines", lines(41), 40, "… 1 more lines"},
      {"40 lines", lines(40), 40, std::nullopt},
      {"a final line feed adds no line", "a\r\nb\n", 2, std::nullopt},
  };
  ShellFixture f;
  PageWindow p(f);
  p.open(indexed("local"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh list starts with its tool closed, so the single click below opens it in every case.
    // Were the open state kept between cases, the second click would close it.
    p.show({tool("Bash", c.output)});
    p.w.window.click("korvo-session-tool-0");
    p.w.redraw();
    const std::string id = "korvo-session-output-0";
    // Line ids count from 0: with 40 shown, the one ending in 39 must exist and the one ending in
    // 40 must not.
    EXPECT_TRUE(p.w.window.bounds(id + "-" + std::to_string(c.shown - 1)).has_value());
    EXPECT_FALSE(p.w.window.bounds(id + "-" + std::to_string(c.shown)).has_value());
    // An element that is not on screen has no text, which equals the nullopt of the cases without
    // a "more" line.
    EXPECT_EQ(p.w.window.text(id + "-more"), c.more);
  }
  p.show({tool("Bash", "a\n\nb")});
  p.w.window.click("korvo-session-tool-0");
  p.w.redraw();
  // The middle line is empty and is drawn as a no-break space; without it the row would collapse
  // and its height differ from its neighbour's.
  EXPECT_EQ(p.w.window.text("korvo-session-output-0-1"), "\u00a0");
  EXPECT_DOUBLE_EQ(p.w.window.bounds("korvo-session-output-0-1")->height(),
                   p.w.window.bounds("korvo-session-output-0-0")->height());
}

TEST(SessionPageWindow, ToolCallsOpenOneAtATimeInTheirColours) {
  ShellFixture f;
  PageWindow p(f);
  p.open(indexed("local"));
  // Ids use the item's place in the whole conversation, so the user message takes 1 and the tools
  // are 0, 2 and 3.
  p.show({tool("Read", std::nullopt), Item{TranscriptEntry::User{"hi", 0}},
          tool("Bash", "boom", true), tool("Edit", "ok")});
  p.w.window.click("korvo-session-tool-3");
  p.w.redraw();
  EXPECT_TRUE(p.w.window.bounds("korvo-session-output-3").has_value());
  EXPECT_FALSE(p.w.window.bounds("korvo-session-output-0").has_value());
  EXPECT_FALSE(p.w.window.bounds("korvo-session-output-2").has_value());

  // Tools 0 and 2 open while the second click on 3 closes it: each call keeps its own state, and
  // opening one does not close another.
  p.w.window.click("korvo-session-tool-0");
  p.w.window.click("korvo-session-tool-2");
  p.w.window.click("korvo-session-tool-3");
  p.w.redraw();
  EXPECT_FALSE(p.w.window.bounds("korvo-session-output-3").has_value());
  // A missing result is not an error, so its text keeps the normal colour; the failed call turns
  // both its name and its output to the alert colour.
  EXPECT_EQ(p.w.window.text("korvo-session-output-0"), "No result recorded.");
  const auto& theme = p.v().theme;
  EXPECT_EQ(p.text_color("korvo-session-output-0"), style::to_hsla(theme.panel_fg));
  EXPECT_EQ(p.text_color("korvo-session-tool-name-2"), style::to_hsla(theme.alert));
  EXPECT_EQ(p.text_color("korvo-session-output-2"), style::to_hsla(theme.alert));
  EXPECT_EQ(p.text_color("korvo-session-tool-name-0"), style::to_hsla(theme.panel_fg));
}

TEST(SessionPageWindow, WhileAResumeRunsForkAndContinueAreDisabledButBackIsNot) {
  ShellFixture f;
  PageWindow p(f);
  p.open(indexed("local"));
  for (const bool busy : {false, true}) {
    SCOPED_TRACE(busy);
    // Set by hand, so no resume job is needed; the page only reads the flag when it draws.
    p.v().pages.get<session_view::SessionWindow>().resume_pending = busy;
    p.w.redraw();
    const float off = style::kDisabledButtonOpacity;
    EXPECT_EQ(p.w.style_of("korvo-session-fork")->opacity_factor, busy ? off : 1.0f);
    EXPECT_EQ(p.w.style_of("korvo-session-continue")->opacity_factor, busy ? off : 1.0f);
    EXPECT_EQ(p.w.style_of("korvo-session-back")->opacity_factor, 1.0f);
  }
}

// A Claude transcript of about `bytes` bytes: one user message of ~1000 bytes per line, each
// told apart by its number.
std::filesystem::path write_transcript(const std::filesystem::path& dir, std::size_t bytes) {
  const auto path = dir / "long.jsonl";
  std::ofstream out(path);
  const std::string filler(1000, 'x');
  std::size_t written = 0;
  // Stops at the first line that reaches `bytes`, so the file is at least that long and over by
  // less than one line. The stream closes on return, which flushes the file before the caller
  // opens it.
  for (int i = 0; written < bytes; ++i) {
    const std::string line = R"({"type":"user","message":{"role":"user","content":"message )" +
                             std::to_string(i) + " " + filler + "\"}}\n";
    out << line;
    written += line.size();
  }
  return path;
}

// Runs the pump's transcript step until `done` holds, for at most ten seconds (longer in the
// sanitizer builds, whose loader reads a long transcript several times slower).
template <class Done>
bool pump_until(PageWindow& p, Done done) {
  // 1000 tries with a 10 ms sleep make the ten seconds; the sleep leaves the loader time to work.
  // The pump runs before each check, so even a condition that already holds costs one step.
  for (int i = 0; i < 1000 * korvo_testing::kInstrumentedSlowdown; ++i) {
    p.w.view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { session_view::take_transcripts(v, cx); });
    if (done(p.v().pages.get<session_view::SessionView>())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(SessionPageWindow, ScrollingToTheTopOfALongTranscriptLoadsEarlierHistoryInPlace) {
  ShellFixture f;
  PageWindow p(f);
  korvo_testing::TempDir dir;
  auto session = indexed("local");
  // 10u << 20 is 10 MiB, more than the 8 MiB limit reached after the second load.
  session.path = write_transcript(dir.path(), 10u << 20).string();
  p.open(session);
  ASSERT_TRUE(pump_until(
      p, [](const auto& s) { return s.status.kind == session_view::PageStatus::Kind::Loaded; }));
  p.w.redraw();
  // A reference, so the checks further down see what later pump steps change.
  auto& state = p.v().pages.get<session_view::SessionView>();
  ASSERT_TRUE(state.truncated);
  const std::size_t first_count = state.items.size();

  // One scroll may not reach the top, so it repeats with a redraw in between; the bound keeps a
  // list that never arrives from hanging the test.
  for (int i = 0; i < 400 && state.list.scroll_top().item > 0; ++i) {
    p.w.window.scroll("korvo-session-list", QPointF(0, 20000));
    p.w.redraw();
  }
  ASSERT_EQ(state.list.scroll_top().item, 0u);
  // A single step, not pump_until: it starts the load after taking the waiting replies, so the new
  // load's reply cannot be taken in the same step and loading_more is still set.
  p.w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { session_view::take_transcripts(v, cx); });
  ASSERT_TRUE(state.loading_more);
  p.w.redraw();
  EXPECT_NE(p.w.window.text("korvo-session-body")->find("Loading earlier messages…"),
            std::string::npos);
  p.w.window.render_image().save(QString::fromStdString((dir.path() / "earlier.png").string()));

  // Measured from the list's top edge rather than the window's, so the loading notice coming or
  // going does not count as movement. Each message here is a single piece, hence the offset 0 in
  // the id.
  auto row_y = [&](std::size_t row) {
    const auto& r = state.rows[row];
    const auto piece = p.w.window.bounds(fmt::format("korvo-session-piece-{}-0", r.item));
    return piece->y() - p.w.window.bounds("korvo-session-list")->y();
  };
  const std::size_t top_row = state.list.visible_range().first;
  const double before = row_y(top_row);

  ASSERT_TRUE(pump_until(p, [](const auto& s) { return !s.loading_more; }));
  // 8388608 is 8 MiB, 8 × 1024 × 1024.
  EXPECT_EQ(state.limit, 8388608u);
  const std::size_t added = state.items.size() - first_count;
  EXPECT_GT(added, 3000u);
  p.w.redraw();
  // Each message is one row, so earlier items push the old ones down by `added`: the row that was
  // top_row is now top_row + added and must stand where it stood, within half a pixel.
  EXPECT_EQ(state.list.visible_range().first, top_row + added);
  EXPECT_NEAR(row_y(top_row + added), before, 0.5);
}

}  // namespace
}  // namespace korvo::gui
