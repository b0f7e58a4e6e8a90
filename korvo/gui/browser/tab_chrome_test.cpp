/*
 * Runs the address-field and tab operations on a three-tab model without a window. Each case
 * builds a fresh fixture, calls one operation and compares the returned effect as a whole, so a
 * field left out of the expected value must still have its default. The flags left in the tabs and
 * the call list of the recording view then show what changed in the model and what reached the
 * page.
 */
#include "korvo/gui/browser/tab_chrome.h"

#include <gtest/gtest.h>

#include "korvo/gui/browser/browser_test_support.h"

namespace korvo::gui::browser {
namespace {

using testing::RecordingWebView;

// Three tabs: 0 with a page, 1 empty, 2 with an address waiting; tab 0 active.
struct ChromeFixture {
  BrowserTabs tabs;
  // The fixture keeps its own reference, so a case can still read the recorded calls after the tab
  // has dropped the view.
  std::shared_ptr<RecordingWebView> view = std::make_shared<RecordingWebView>();

  // `active` is not set here; the cases rely on it starting at 0.
  ChromeFixture() {
    tabs.tabs.resize(3);
    tabs.tabs[0].location = "https://a.b/";
    tabs.tabs[0].view = view;
    tabs.tabs[2].url = "https://c.d/";
  }
};

TEST(TabChrome, SelectingClosingAndFocusing) {
  {
    SCOPED_TRACE("selecting an empty tab focuses the address");
    ChromeFixture f;
    // Both flags start true so that the check below proves the switch cleared them.
    f.tabs.editing_address = f.tabs.chrome_focused = true;
    // The expected text is an empty string, not an absent one: tab 1 has no location, so the field
    // must be emptied rather than left alone.
    EXPECT_EQ(select_tab(f.tabs, 1),
              (ChromeEffect{.field_text = "", .focus_address = true, .redraw = true}));
    EXPECT_EQ(f.tabs.active, 1u);
    EXPECT_FALSE(f.tabs.editing_address || f.tabs.chrome_focused);
  }
  {
    SCOPED_TRACE("a tab with a waiting address is not empty");
    ChromeFixture f;
    // Tab 2 has no web view either; its waiting `url` alone keeps the focus away from the address.
    EXPECT_FALSE(select_tab(f.tabs, 2).focus_address);
  }
  {
    SCOPED_TRACE("the active tab and a missing one change nothing");
    ChromeFixture f;
    EXPECT_EQ(select_tab(f.tabs, 0), ChromeEffect{});
    // Index 3 is one past the last of the three tabs.
    EXPECT_EQ(select_tab(f.tabs, 3), ChromeEffect{});
  }
  {
    SCOPED_TRACE("closing the active tab shows the next one's address");
    ChromeFixture f;
    f.tabs.tabs[1].location = "https://e.f/";
    f.tabs.chrome_focused = true;
    // Tab 1 takes over as the active tab. Its location fills the field, and since it has no web
    // view the address is focused too.
    EXPECT_EQ(close_tab(f.tabs, 0),
              (ChromeEffect{.field_text = "https://e.f/", .focus_address = true, .redraw = true}));
    EXPECT_FALSE(f.tabs.chrome_focused);
    // Comparing the whole list also proves that the closed page got no other call, such as a
    // release of the keyboard.
    EXPECT_EQ(f.view->calls, std::vector<std::string>{"load about:blank"});
  }
  {
    SCOPED_TRACE("closing another tab leaves the field alone");
    ChromeFixture f;
    // No `field_text` here: tab 0 stays active, so text being typed must survive.
    EXPECT_EQ(close_tab(f.tabs, 2), ChromeEffect{.redraw = true});
  }
  {
    SCOPED_TRACE("focusing hands the keyboard back from the page");
    ChromeFixture f;
    EXPECT_TRUE(focus_address(f.tabs));
    EXPECT_TRUE(f.tabs.editing_address && f.tabs.chrome_focused);
    EXPECT_EQ(f.view->calls, std::vector<std::string>{"release"});
  }
  {
    SCOPED_TRACE("focusing does nothing while an agent holds the tab");
    ChromeFixture f;
    // A held active tab must leave the flags and the page untouched, not merely return false.
    f.tabs.tabs[0].access.held = true;
    EXPECT_FALSE(focus_address(f.tabs));
    EXPECT_FALSE(f.tabs.editing_address || f.tabs.chrome_focused);
    EXPECT_TRUE(f.view->calls.empty());
  }
}

TEST(TabChrome, AddressKeys) {
  const struct {
    const char* name;
    std::string_view key;
    std::string_view typed;
    bool picked;  // a pick waits for its note, the browser's controls have the keyboard
    AddressKeyOutcome outcome;
    std::optional<std::string> url;
  } kCases[] = {
      {"enter on white space restores the address",
       "enter",
       " ",
       false,
       {.effect = {.field_text = "https://a.b/", .redraw = true}},
       std::nullopt},
      {"enter opens over http",
       "enter",
       "localhost:3000",
       false,
       {.effect = {.field_text = "http://localhost:3000", .redraw = true}},
       "http://localhost:3000"},
      {"the person's address may have any scheme",
       "enter",
       "file:///tmp/x",
       false,
       {.effect = {.field_text = "file:///tmp/x", .redraw = true}},
       "file:///tmp/x"},
      {"escape restores",
       "escape",
       "half typed",
       false,
       {.effect = {.field_text = "https://a.b/", .redraw = true}},
       std::nullopt},
      {"other keys do nothing", "a", "x", false, {}, std::nullopt},
      {"enter goes to the composer",
       "enter",
       "localhost:3000",
       true,
       {.composer = ComposerKey::AddNote},
       std::nullopt},
      {"escape goes to the composer",
       "escape",
       "",
       true,
       {.composer = ComposerKey::DiscardPick},
       std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChromeFixture f;
    f.tabs.chrome_focused = true;
    // A key belongs to the composer only while the address is not being edited, so a picked case
    // clears this flag and the others set it.
    f.tabs.editing_address = !c.picked;
    if (c.picked) f.tabs.tabs[0].picked = PickedElement{.selector = "#go"};
    EXPECT_EQ(address_key(f.tabs, c.key, c.typed, true), c.outcome);
    // Only an Enter that opens something sets `url`; a restored address, Escape and the composer's
    // keys leave it empty.
    EXPECT_EQ(f.tabs.tabs[0].url, c.url);
    // In this table the outcomes that redraw are also the ones where the field gives up the
    // keyboard. Composer keys and ordinary letters keep it.
    const bool left = c.outcome.effect.redraw;
    EXPECT_EQ(f.tabs.chrome_focused, !left);
  }
}

TEST(TabChrome, CopyIsForwardedOnlyIntoAFocusedPageOnShow) {
  const struct {
    const char* name;
    bool sidebar_at_browser;
    bool has_view;
    bool page_has_keyboard;
    bool forwarded;
  } kCases[] = {
      {"page on show with the keyboard", true, true, true, true},
      {"sidebar elsewhere", false, true, true, false},
      {"no web view", true, false, true, false},
      {"keyboard outside the page", true, true, false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ChromeFixture f;
    f.view->keyboard = c.page_has_keyboard;
    // This drops the tab's reference only; `f.view` stays valid for the count below.
    if (!c.has_view) f.tabs.tabs[0].view.reset();
    EXPECT_EQ(forward_edit_action(f.tabs, c.sidebar_at_browser, EditAction::Copy), c.forwarded);
    EXPECT_EQ(f.view->calls.size(), c.forwarded ? 1u : 0u);
  }
}

}  // namespace
}  // namespace korvo::gui::browser
