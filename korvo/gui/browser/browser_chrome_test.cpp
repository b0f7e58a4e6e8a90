/*
 * Checks the browser controls in a full window attached to a fake daemon, where keys and copy
 * could go either to the Browser or to the terminal panes. Each test sets up who holds the
 * keyboard, sends real keys, clicks or actions through the window, and then looks at both sides:
 * the tab or page that should receive them and the clipboard or daemon log of the panes. The
 * server has to be started before a root is attached, and the screen must have arrived before
 * anything is sent.
 */
#include "korvo/gui/browser/browser_chrome.h"
#include "korvo/gui/browser/browser_tabs.h"

#include <gtest/gtest.h>

#include <chrono>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/selection.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/terminal_test_support.h"

namespace korvo::gui {
namespace {

using testing::AttachedRoot;
using testing::AttachFixture;

// The pane shows "hello world" in its first row, the text the copy test selects from.
constexpr char kHelloFrame[] =
    R"({"steps": [{"frame": {"width": 20, "height": 2, "rows": ["hello world", ""]}}]})";

// A window on the fake daemon whose right sidebar shows the Browser and has the keyboard.
struct BrowserWindow {
  // The fixture is declared before the root so that it outlives it. The root is optional because
  // it can only be attached once the constructor has started the server.
  AttachFixture f;
  std::optional<AttachedRoot> w;

  BrowserWindow() {
    f.script(kHelloFrame);
    f.start_server("default");
    w.emplace(f);
    EXPECT_TRUE(w->wait_for_screen());
    KorvoView& v = *w->view;
    v.layout_motion.open = true;
    v.right_sidebar.tab = RightSidebarTab::Browser;
    v.overlays.right_sidebar_focused = true;
    w->window.draw();
  }
  KorvoView& view() { return *w->view; }
  void type_address(std::string_view text) {
    view().pages.get<browser::BrowserWindow>().address.update(
        [&](text_input::TextInput& field, korvo_ui::Context& cx) { field.set_text(text, cx); });
  }
  std::string address() {
    return view().pages.get<browser::BrowserWindow>().address->shared_text->text();
  }
};

TEST(BrowserChrome, EnterAndEscapeOfTheAddressFieldReachTheActiveTab) {
  BrowserWindow b;
  browser::BrowserTabs& tabs = b.view().pages.get<browser::BrowserTabs>();
  // location and url are set apart on purpose: Enter changes url, while Escape puts location back
  // into the field.
  tabs.active_tab_mut().location = "https://a.b/";

  tabs.editing_address = tabs.chrome_focused = true;
  b.type_address("localhost:3000");
  b.w->window.key("enter");
  // A local host without a scheme becomes an http address, and the field shows the completed form
  // too.
  EXPECT_EQ(tabs.active_tab().url, "http://localhost:3000");
  EXPECT_EQ(b.address(), "http://localhost:3000");
  EXPECT_FALSE(tabs.editing_address || tabs.chrome_focused);

  // Enter cleared both flags, so editing has to be switched on again for the Escape half.
  tabs.editing_address = tabs.chrome_focused = true;
  b.type_address("half typed");
  b.w->window.key("escape");
  EXPECT_EQ(b.address(), "https://a.b/");
  // Escape discards the typed text without navigating, so url still holds what Enter set.
  EXPECT_EQ(tabs.active_tab().url, "http://localhost:3000");
}

TEST(BrowserChrome, CopyGoesIntoAFocusedPageOnShowElseThePanesCopyRuns) {
  BrowserWindow b;
  auto page = std::make_shared<browser::testing::RecordingWebView>();
  page->keyboard = true;
  b.view().pages.get<browser::BrowserTabs>().active_tab_mut().view = page;
  b.view().pointer.selection = text_input::Selection::start(0, 0, std::nullopt);
  // The selection runs from column 0 to column 4 with both ends included, which is the five
  // letters "hello".
  b.view().pointer.selection->extend(4, 0);

  const auto copy = [&] {
    b.w->window.window().dispatch_action(korvo_ui::AnyAction::of(keys::CopySelection{}));
  };
  copy();
  // The page holds the keyboard, so the copy is recorded there and the pane's selection must not
  // reach the clipboard.
  EXPECT_EQ(page->calls, std::vector<std::string>{"edit 0"});
  EXPECT_TRUE(b.f.desktop->clipboard.empty());

  page->keyboard = false;  // the keyboard left the page
  copy();
  // The count is still one: the second copy did not go to the page but took the pane's selected
  // text.
  EXPECT_EQ(page->calls.size(), 1u);
  EXPECT_EQ(b.f.desktop->clipboard, std::vector<std::string>{"hello"});
}

// The address field a person reaches takes what they type, and the panes get none of it.
TEST(BrowserChrome, TheAddressFieldAPersonOpensTakesTheTypedKeysFromThePanes) {
  // Each case is a different way to reach the field. They run in fresh windows, so no focus
  // carries over from one to the next.
  const struct {
    const char* way;
    void (*reach)(AttachedRoot& w);
  } kCases[] = {
      {"the tab bar's Browser button on a hidden sidebar",
       [](AttachedRoot& w) { w.window.click("korvo-right-browser-toggle"); }},
      {"a press on the field once the panes had the keys",
       [](AttachedRoot& w) {
         w.view->layout_motion.open = true;
         w.view->right_sidebar.tab = RightSidebarTab::Browser;
         w.window.draw();
         w.window.click("korvo-browser-address");
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.way);
    AttachFixture f;
    f.script(kHelloFrame);
    f.start_server("default");
    AttachedRoot w(f);
    ASSERT_TRUE(w.wait_for_screen());
    c.reach(w);
    // The test clock is moved on and the window drawn again, so the keys are sent to a settled
    // layout.
    f.shell().clock.advance(std::chrono::seconds(1));  // the sidebar has slid in
    w.window.draw();
    ASSERT_TRUE(w.view->pages.get<browser::BrowserTabs>().editing_address);
    w.window.key("h");
    w.window.key("i");
    EXPECT_EQ(w.view->pages.get<browser::BrowserWindow>().address->shared_text->text(), "hi");
    // The ticks give a wrongly routed key time to reach the daemon's log; without them the zero
    // below would prove little.
    f.tick_for(w.view, std::chrono::milliseconds(100));
    EXPECT_EQ(w.logged("Key "), 0u);
  }
}

}  // namespace
}  // namespace korvo::gui
