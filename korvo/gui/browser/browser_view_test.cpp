// The Browser body as the person sees it: the ask banner, the strip, the toolbar, the notes area
// and the page area, drawn from a main window's tabs on a host that places a stand-in page.
#include "korvo/gui/browser/browser_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_body_test_support.h"
#include "korvo/gui/browser/browser_notes.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_upkeep.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/page_notes.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using browser::BrowserTab;
using browser::PickedElement;
using korvo_ui::Context;
using testing::BrowserBodyWindow;

// Two tabs ask at once, the first without a reason. Clearing its ask must bring up the second
// tab's, which shows that the banner is chosen afresh on each render and that a missing reason is
// not filled from another tab.
TEST(BrowserView, AskBannerShowsTheFirstAskingTabOnly) {
  BrowserBodyWindow b;
  b.tabs().tabs.resize(3);
  b.tabs().tabs[1].title = "Docs";
  b.tabs().tabs[1].ask = browser::PermissionAsk{.reason = "", .waiters = {}};
  b.tabs().tabs[2].title = "Other";
  b.tabs().tabs[2].ask = browser::PermissionAsk{.reason = "check the form", .waiters = {}};
  EXPECT_EQ(b.text("korvo-browser-ask-title"), "An agent wants to use \u201cDocs\u201d");
  EXPECT_FALSE(b.shows("korvo-browser-ask-reason")) << "an empty reason shows no line";
  b.tabs().tabs[1].ask.reset();
  EXPECT_EQ(b.text("korvo-browser-ask-reason"), "check the form");
  // With no ask left the whole banner is gone, not merely its text.
  b.tabs().tabs[2].ask.reset();
  EXPECT_FALSE(b.shows("korvo-browser-ask"));
}

// Follows the toolbar from an empty tab to one with a page and notes. The address text starts as
// the placeholder and the count is missing, rather than "0", until a note exists.
TEST(BrowserView, ToolbarAddressAndMoreCount) {
  BrowserBodyWindow b;
  EXPECT_EQ(b.text("korvo-browser-address-text"), "Search or enter address");
  b.give_page(0, "https://a.b/x");
  EXPECT_EQ(b.text("korvo-browser-address-text"), "https://a.b/x");
  EXPECT_FALSE(b.shows("korvo-browser-more-count"));
  // Twelve notes make the count two digits long. Each add is asserted, so a refused note fails
  // here and not as a puzzling count below.
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(browser::add_note(b.tabs().tabs[0], b.pick(), "n"));
  }
  EXPECT_EQ(b.text("korvo-browser-more-count"), "12");
  // Reload acts also while dim (an agent holds the tab).
  b.tabs().tabs[0].access.held = true;
  // Draws again so that the click lands on a toolbar rendered with the tab held, when Reload is
  // dim.
  b.shown.draw();
  b.shown.click("korvo-browser-reload");
  EXPECT_EQ(b.host->reloads, 1);
}

// Each case sets the tab's flags directly and lists the ids that must and must not appear, so a
// case checks both the part it wants and the absence of the parts it excludes.
TEST(BrowserView, NotesAreaStates) {
  struct Case {
    const char* name;
    bool picking, picked, notes_open, with_note;
    std::vector<std::string_view> shown, hidden;
  };
  // The second case leaves `notes_open` false on purpose: picking alone must open the area. The
  // third opens it by hand, the only way to reach the empty line.
  const std::vector<Case> cases = {
      {"nothing: no notes area", false, false, false, false, {}, {"korvo-browser-notes"}},
      {"picking without notes: the hint only",
       true,
       false,
       false,
       false,
       {"korvo-browser-notes-hint"},
       {"korvo-browser-notes-empty", "korvo-browser-note-field"}},
      {"opened, nothing picked",
       false,
       false,
       true,
       false,
       {"korvo-browser-notes-empty"},
       {"korvo-browser-notes-hint"}},
      {"a pick: the composer",
       false,
       true,
       true,
       false,
       {"korvo-browser-note-field", "korvo-browser-note-add", "korvo-browser-note-cancel"},
       {"korvo-browser-notes-empty"}},
      {"notes: the list and its buttons",
       false,
       false,
       true,
       true,
       {"korvo-browser-note-list", "korvo-browser-note-remove1", "korvo-browser-notes-copy"},
       {"korvo-browser-notes-empty"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh window for each case keeps flags from leaking, and makes the note added below number
    // 1, which the id "korvo-browser-note-remove1" relies on.
    BrowserBodyWindow b;
    b.give_page(0);
    BrowserTab& tab = b.tabs().tabs[0];
    tab.picking = c.picking;
    tab.notes_open = c.notes_open;
    if (c.picked) tab.picked = b.pick();
    if (c.with_note) {
      ASSERT_TRUE(browser::add_note(tab, b.pick(), "blue"));
    }
    for (std::string_view id : c.shown) {
      EXPECT_TRUE(b.shows(id)) << id;
    }
    for (std::string_view id : c.hidden) {
      EXPECT_FALSE(b.shows(id)) << id;
    }
  }
}

// Walks through the three states of the page area: no web view, a page placed in its box, and a
// box left empty because another sidebar tab is selected.
TEST(BrowserView, PageAreaPlacesThePageOnlyWhileItMayShow) {
  BrowserBodyWindow b;
  EXPECT_EQ(b.text("korvo-browser-blank"),
            "Type an address above. Dev servers on localhost open here too.");
  // Sets the address only and creates no web view, so the blank notice must stay.
  b.tabs().tabs[0].url = "https://a.b/";
  EXPECT_TRUE(b.shows("korvo-browser-blank")) << "an address waiting is no page yet";
  b.give_page(0);
  EXPECT_TRUE(b.shows("stand-in-page"));
  b.act([](KorvoView& v, Context&) { v.right_sidebar.tab = RightSidebarTab::Files; });
  EXPECT_FALSE(b.shows("stand-in-page"));
  EXPECT_TRUE(b.shows("korvo-browser-page")) << "the box stays, empty";
}

// Gives the stage a chosen size instead of the window's real one, so the preset arithmetic can be
// checked with known numbers.
TEST(BrowserView, StageSizesThePresetBoxToFit) {
  BrowserBodyWindow b;
  b.give_page(0);
  *b.tabs().stage_size = {300, 900};
  b.tabs().tabs[0].viewport.kind = browser::Viewport::Kind::Mobile;
  b.shown.draw();
  // The canvas measured the real area and asked for another frame; keep the test's area.
  *b.tabs().stage_size = {300, 900};
  const auto page = b.shown.bounds("korvo-browser-page");
  ASSERT_TRUE(page);
  // The ratios are about 0.77, 1.07 and 1, so the width limits the scale and the expected height
  // is 649. The same float steps as in `page_box` are repeated, which lets the comparisons below
  // be exact.
  const float s = std::min({300.0f / 390, 900.0f / 844, 1.0f});
  EXPECT_EQ(page->width(), std::floor(390 * s));
  EXPECT_EQ(page->height(), std::floor(844 * s));

  // Back to Responsive, where the page must ignore the preset and fill whatever area the window
  // really has.
  b.tabs().tabs[0].viewport.kind = browser::Viewport::Kind::Responsive;
  b.shown.draw();
  const auto stage = b.shown.bounds("korvo-browser-stage");
  const auto filled = b.shown.bounds("korvo-browser-page");
  ASSERT_TRUE(stage && filled);
  // The 8 is the padding on both sides, 4 px left and 4 px right.
  EXPECT_EQ(filled->width(), stage->width() - 8) << "the area less its 4 px inner space";
  // One more draw lets the canvas replace the size written by hand above. A filling page and the
  // canvas span the same inner area, so their widths must agree.
  b.shown.draw();
  EXPECT_EQ(b.tabs().stage_size->width, filled->width()) << "the canvas measures the area";
}

// Starts at seven tabs so that a single press reaches the limit of eight, and the next press meets
// it.
TEST(BrowserView, StripNewTabAndCloseBoxes) {
  BrowserBodyWindow b;
  b.tabs().tabs.resize(7);
  b.give_page(0);
  // Leaves text in the address field, to prove that a new tab opens with an empty field and not
  // with what was typed for another tab.
  b.v().pages.get<browser::BrowserWindow>().address.update(
      [](text_input::TextInput& field, Context& cx) { field.set_text("typed", cx); });
  b.shown.draw();
  b.shown.click("korvo-browser-new-tab");
  EXPECT_EQ(b.tabs().tabs.size(), 8u);
  // The new tab is appended at index 7 and becomes the active one, with its address ready for
  // typing.
  EXPECT_EQ(b.tabs().active, 7u);
  EXPECT_EQ(b.v().pages.get<browser::BrowserWindow>().address->shared_text->text(), "");
  EXPECT_TRUE(b.tabs().editing_address);

  // At 8 with a page: the toast, nothing added.
  b.tabs().active = 0;
  b.shown.draw();
  b.shown.click("korvo-browser-new-tab");
  EXPECT_EQ(b.tabs().tabs.size(), 8u);
  EXPECT_TRUE(testing::has_toast(b.v(), "The Browser holds 8 tabs. Close one to open another."));

  // Even with all eight tabs in the strip, each width must stay between 28 and 160 px.
  for (std::size_t i = 0; i < 8; ++i) {
    const auto tab = b.shown.bounds("korvo-browser-tab" + std::to_string(i));
    ASSERT_TRUE(tab);
    EXPECT_GE(tab->width(), 28);
    EXPECT_LE(tab->width(), 160);
  }
  // A close box closes without selecting.
  b.shown.click("korvo-browser-tab-close3");
  // Tab 3 lies after the active tab 0, so closing it leaves the active index unchanged.
  EXPECT_EQ(b.tabs().tabs.size(), 7u);
  EXPECT_EQ(b.tabs().active, 0u);
  // The strip must be drawn again with its seven tabs before the next press looks for one by id.
  b.shown.draw();
  b.shown.click("korvo-browser-tab2");
  EXPECT_EQ(b.tabs().active, 2u) << "a press on the tab selects it";
}

// The dashed border and the agent icon are separate signs. The dashes follow who opened the tab,
// so a person's tab that an agent asks for gets the icon but keeps a solid border.
TEST(BrowserView, AgentTabsAreDashedAndMarked) {
  struct Case {
    const char* name;
    browser::AgentAccess access;
    bool asking;
    bool dashed, icon;
    bool accent;  // the border (when dashed) and the icon in `accent`, else `muted`
  };
  // The first two cases differ only in `held`: the border goes from the accent colour to the muted
  // one once the agent lets the tab go.
  const std::vector<Case> cases = {
      {"an agent's tab at work", {.opened_by_agent = true, .held = true}, false, true, true, true},
      {"an agent's tab released", {.opened_by_agent = true}, false, true, true, false},
      {"the person's tab asked for", {}, true, false, true, true},
      {"the person's own tab", {}, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BrowserBodyWindow b;
    b.tabs().tabs.resize(2);
    b.tabs().tabs[1].access = c.access;
    if (c.asking) b.tabs().tabs[1].ask = browser::PermissionAsk{.reason = "", .waiters = {}};
    b.shown.draw();
    const korvo_ui::Style* tab = b.shown.window().painted_style_of("korvo-browser-tab1");
    // The style is a pointer and is null if the tab was not painted; the assertion stops the test
    // before it is read.
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->border_dashed, c.dashed);
    const auto colour = style::to_hsla(c.accent ? b.v().theme.accent : b.v().theme.muted);
    // The colour is compared only for dashed borders, as a solid one does not signal an agent.
    if (c.dashed) {
      EXPECT_EQ(tab->border_hsla, colour);
    }
    EXPECT_EQ(b.shows("korvo-browser-tab-agent1"), c.icon);
  }
}

// Checks the page box in both layouts: filling the area, where one corner is rounded, and as a
// preset, where the box stands free and is rounded all round.
TEST(BrowserView, StageBoxCornersAndDashes) {
  BrowserBodyWindow b;
  // The render reads the radius from the shared style setting while it draws, so it has to be set
  // before the first draw.
  style::set_corner_radius(8, false);
  b.give_page(0);
  b.tabs().tabs[0].access.opened_by_agent = true;
  b.shown.draw();
  const korvo_ui::Style* filled = b.shown.window().painted_style_of("korvo-browser-page");
  ASSERT_TRUE(filled);
  EXPECT_TRUE(filled->border_dashed);
  EXPECT_EQ(filled->radii.bottom_right, 8);
  EXPECT_EQ(filled->radii.top_left, 0) << "Responsive rounds only the bottom-right corner";
  b.tabs().tabs[0].viewport.kind = browser::Viewport::Kind::Mobile;
  b.shown.draw();
  // Looked up again after the draw, since the style painted for the earlier layout no longer
  // describes the box.
  const korvo_ui::Style* preset = b.shown.window().painted_style_of("korvo-browser-page");
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->radii.top_left, 8);
  EXPECT_EQ(preset->radii.bottom_left, 8);
}

}  // namespace
}  // namespace korvo::gui
