// The Browser's notes as the person makes them: annotating a picked element, a pick while not
// picking, the refusals, and the badge with the sidebar toggle.
#include "korvo/gui/browser/browser_chrome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_body_test_support.h"
#include "korvo/gui/browser/browser_notes.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/browser_upkeep.h"
#include "korvo/gui/browser/browser_window_state.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/page_notes.h"
#include "korvo/gui/browser/tab_strip.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

using browser::BrowserTab;
using browser::PickedElement;
using browser::testing::RecordingWebView;
using korvo_ui::Context;
using testing::BrowserBodyWindow;

// One note's whole life on a single page: pick mode starts, the page reports an element, a blank
// note is refused, a real one is stored, marked on the page and copied, and at the end the limit
// is reached. The steps build on each other's state, so their order matters.
TEST(BrowserView, AnnotatePickAddCopy) {
  BrowserBodyWindow b;
  auto page = b.give_page(0);
  b.shown.draw();
  b.shown.click("korvo-browser-pick");
  ASSERT_TRUE(b.tabs().tabs[0].picking);
  ASSERT_GE(page->calls.size(), 3u);
  // The `&&` in the script makes it do nothing on a page where the notes object is not there.
  EXPECT_EQ(page->calls.back(), "script window.__korvoNotes&&window.__korvoNotes.start()");

  // The page's pick arrives through the tick: the composer opens with the keyboard.
  b.tabs().tabs[0].inspect->on_message(
      R"({"t":"pick","selector":"#go","label":"button#go","text":"Go","url":"https://a.b/"})");
  // on_message only delivers the page's report; it is the upkeep step that turns it into the tab's
  // picked element.
  b.act([](KorvoView& v, Context& cx) { return browser::browser_tab_upkeep(v, cx); });
  ASSERT_TRUE(b.tabs().tabs[0].picked);
  EXPECT_TRUE(b.tabs().chrome_focused);
  EXPECT_TRUE(b.act([](KorvoView& v, Context&) { return browser::browser_note_composer_open(v); }));

  // Three spaces count as empty. The pick has to survive so that the next add still has an element
  // to attach to.
  b.type_note("   ");
  b.act([](KorvoView& v, Context& cx) { browser::browser_note_add(v, cx); });
  EXPECT_TRUE(b.tabs().tabs[0].picked) << "an empty note keeps the pick";
  b.type_note("make it blue");
  b.act([](KorvoView& v, Context& cx) { browser::browser_note_add(v, cx); });
  ASSERT_EQ(b.tabs().tabs[0].notes.size(), 1u);
  // The marks go to the page as a list numbered from 1, matching the "1." in the copied text
  // below.
  EXPECT_EQ(page->calls.back(),
            "script window.__korvoNotes&&window.__korvoNotes.mark("
            "[{\"n\":1,\"selector\":\"#go\"}])");
  // The field is emptied after a successful add, so the next note starts blank.
  EXPECT_EQ(b.v().pages.get<browser::BrowserWindow>().browser_note->shared_text->text(), "");

  b.shown.draw();
  b.shown.click("korvo-browser-notes-copy");
  ASSERT_EQ(b.desktop->clipboard.size(), 1u);
  // Only this part of the clipboard text is checked: number, label, note, then the selector on a
  // line of its own.
  EXPECT_NE(b.desktop->clipboard[0].find("1. button#go → make it blue\n   selector: #go\n"),
            std::string::npos);
  EXPECT_TRUE(testing::has_toast(b.v(), "Copied 1 note"));

  // The 31st note is refused with the toast and empties the field.
  while (b.tabs().tabs[0].notes.size() < browser::kMaxNotes) {
    // One note is there already, so the loop adds the remaining ones straight through the model.
    // The ASSERT also ends the test if an add is refused early; otherwise the count would stop
    // growing and the loop would not end.
    ASSERT_TRUE(browser::add_note(b.tabs().tabs[0], b.pick(), "x"));
  }
  // The pick is set by hand here, so no page message or upkeep is needed before the add.
  b.tabs().tabs[0].picked = b.pick();
  b.type_note("one too many");
  b.act([](KorvoView& v, Context& cx) { browser::browser_note_add(v, cx); });
  EXPECT_TRUE(testing::has_toast(b.v(), browser::kNotesFullToast));
  EXPECT_EQ(b.v().pages.get<browser::BrowserWindow>().browser_note->shared_text->text(), "");
  // Unlike the blank note, a note refused for the limit drops the pick as well.
  EXPECT_FALSE(b.tabs().tabs[0].picked);
}

// The message arrives on a tab whose pick mode was not started. Upkeep must neither store the
// element nor open the notes area.
TEST(BrowserView, APickWhileNotPickingChangesNothing) {
  BrowserBodyWindow b;
  b.give_page(0);
  b.tabs().tabs[0].inspect->on_message(R"({"t":"pick","selector":"#go","label":"x"})");
  b.act([](KorvoView& v, Context& cx) { return browser::browser_tab_upkeep(v, cx); });
  EXPECT_FALSE(b.tabs().tabs[0].picked);
  EXPECT_FALSE(b.tabs().tabs[0].notes_open);
}

// The window starts without a page, which gives the first refusal. The page is then added and the
// tab marked as held, so that the second refusal can only come from the agent's hold. Pick mode
// stays off after both.
TEST(BrowserView, AnnotateRefusals) {
  BrowserBodyWindow b;
  b.act([](KorvoView& v, Context& cx) { browser::browser_annotate_toggle(v, cx); });
  EXPECT_TRUE(testing::has_toast(b.v(), "Open a page to annotate first"));
  b.give_page(0);
  b.tabs().tabs[0].access.held = true;
  b.act([](KorvoView& v, Context& cx) { browser::browser_annotate_toggle(v, cx); });
  EXPECT_TRUE(testing::has_toast(b.v(), "An agent is working in this tab"));
  EXPECT_FALSE(b.tabs().tabs[0].picking);
}

TEST(BrowserView, BadgeAndToggle) {
  BrowserBodyWindow b;
  b.tabs().tabs.resize(2);
  // One held tab out of two is enough for agent_at_work to report true.
  b.tabs().tabs[1].access = {.opened_by_agent = true, .held = true};
  EXPECT_TRUE(browser::agent_at_work(b.tabs()));

  // The test window opens with its sidebar already at the Browser, so the first toggle closes it.
  b.act([](KorvoView& v, Context& cx) { browser::toggle_browser_sidebar(v, cx); });
  EXPECT_FALSE(b.v().layout_motion.open) << "showing the Browser: the toggle hides it";
  b.act([](KorvoView& v, Context& cx) {
    // The sidebar is reopened and moved to Files, so this toggle has to switch tabs and leave the
    // sidebar open.
    toggle_right_sidebar(v, cx);
    show_right_sidebar_tab(v, cx, RightSidebarTab::Files);
    browser::toggle_browser_sidebar(v, cx);
  });
  EXPECT_TRUE(b.v().layout_motion.open);
  EXPECT_EQ(b.v().right_sidebar.tab, RightSidebarTab::Browser);
}

}  // namespace
}  // namespace korvo::gui
