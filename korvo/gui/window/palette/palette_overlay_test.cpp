// The command palette narrowed by typing and driven by keys, and the search page's keys, in the
// window.
#include "korvo/gui/window/palette/palette_box.h"

#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_keys.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/palette_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"

namespace korvo::gui {
namespace {

using testing::palette_press;
using testing::RootWindow;

TEST(PaletteOverlay, TypingNarrowsTheListAndAClickRunsTheEntry) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_palette(v, cx, PaletteMode::Commands);
    // The text is set after opening, because opening empties the query.
    v.fields.palette.update(
        [](text_input::TextInput& t, korvo_ui::Context& fcx) { t.set_text("insigh", fcx); });
  });
  // The rows get their bounds and text from a draw, so the window is redrawn before they are
  // looked up.
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-palette-0"));
  // Position 0 means that the row's text starts with "Insights"; a missing row yields an empty
  // string, where find returns npos and the check fails.
  EXPECT_EQ(w.window.text("korvo-palette-0").value_or("").find("Insights"), 0u);
  w.window.click("korvo-palette-0");
  EXPECT_FALSE(palette_is_open(*w.view));
  EXPECT_TRUE(w.view->pages.get<stats::StatsWindow>().open);

  // The session list by keys: Up on the first row stays, Enter runs the highlighted row.
  w.view->core.session_infos = {{.name = "default", .running = true}};
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_palette(v, cx, PaletteMode::Sessions);
    // Starting at 0, Up stays at 0, the first Down goes to 1 and the second stays at 1, so the
    // selection wraps at neither end.
    palette_key(v, palette_press("up"), cx);
    palette_key(v, palette_press("down"), cx);
    palette_key(v, palette_press("down"), cx);
  });
  EXPECT_EQ(w.view->palette.palette.selected, 1u) << "stops at \"New session\"";
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { palette_key(v, palette_press("escape"), cx); });
  EXPECT_FALSE(palette_is_open(*w.view));
}

// One view goes through both halves, first with indexing off and then on, so each half builds on
// the state the previous one left.
TEST(SearchKeys, WithoutIndexingOnlyEscapeActs) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(1200, 800));
  auto press = [&](std::string name) {
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      search::search_key(v, palette_press(name), cx);
    });
  };
  w.view->pages.get<search::SearchWindow>().open = true;
  // With three results Down has somewhere to go, so a selection that stays at 0 shows that the key
  // was ignored and not merely stopped at the end.
  w.view->pages.get<search::SearchPage>().results.resize(3);
  w.view->settings.index_agents = false;
  press("down");
  press("enter");
  EXPECT_EQ(w.view->pages.get<search::SearchPage>().selected, 0u);
  EXPECT_FALSE(w.view->pages.get<session_view::SessionView>().is_open());
  press("escape");
  EXPECT_FALSE(w.view->pages.get<search::SearchWindow>().open);

  // Escape closed the page above, so it is opened again by hand; the three results are still there
  // and the selection is still 0.
  w.view->pages.get<search::SearchWindow>().open = true;
  w.view->settings.index_agents = true;
  // Over three results the presses give 1, 2 and 2.
  press("down");
  press("down");
  press("down");
  EXPECT_EQ(w.view->pages.get<search::SearchPage>().selected, 2u) << "stops at the last entry";
  w.view->pages.get<search::SearchPage>().sources_open = true;
  press("up");
  EXPECT_EQ(w.view->pages.get<search::SearchPage>().selected, 2u)
      << "not while the sources panel is open";
  // Escape closes one layer at a time: with the sources panel open it takes the panel and leaves
  // the page.
  press("escape");
  EXPECT_TRUE(w.view->pages.get<search::SearchWindow>().open) << "only the sources panel closes";
  EXPECT_FALSE(w.view->pages.get<search::SearchPage>().sources_open);

  w.view->pages.get<search::SearchPage>().results.clear();
  // Selection 0 is where a fresh list starts, but with no results it points at no row, so Enter
  // must check the list before using it.
  w.view->pages.get<search::SearchPage>().selected = 0;
  press("enter");
  EXPECT_FALSE(w.view->pages.get<session_view::SessionView>().is_open())
      << "an empty list opens nothing";
}

}  // namespace
}  // namespace korvo::gui
