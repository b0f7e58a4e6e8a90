// korvo/gui/browser_web/page_snapshot_x11_probe.cpp — how the agent names a real web view's
// elements: snapshots that list what a person sees and number the controls, and selectors that
// reach the page as they are. Run by page_scripts_x11_test.sh (page_scripts_probe.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser_web/page_scripts_probe.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using korvo_client::Json;
using testing::js;
using testing::page;
using testing::PageScripts;
namespace op = ctl::op;

TEST_F(PageScripts, SnapshotsListWhatAPersonSeesAndNumberTheControls) {
  BrowserTab tab;
  TabWebView& web = open(tab, "snapshot.html");
  // The clicks below rely on the numbers this snapshot hands out, so it comes first.
  const std::string snap = data(tab, op::Snapshot{}).get<std::string>();
  EXPECT_EQ(snap, "url: " + page("snapshot.html") +
                      "\ntitle: Snapshot\n## Title\n[@0] button#go \"Go\"\n"
                      "· Some text\n· bold\n[@1] input name=q placeholder=Search\n"
                      "[@2] a href=/next \"Next\"\n[@3] button#fourth \"Fourth\"");
  EXPECT_EQ(data(tab, op::Click{.selector = "@3"}),
            Json({{"clicked", "button#fourth \"Fourth\""}}));
  // Assigning the same markup back builds new nodes: the button looks unchanged, but @3 stood for
  // the old node and must not land on its lookalike.
  js(web, "const r = document.getElementById('replace'); r.innerHTML = r.innerHTML");
  EXPECT_EQ(failure(tab, op::Click{.selector = "@3"}), "@3 is gone; take a new snapshot");
  // Only @0 to @3 were numbered; a number never given out fails like a stale one.
  EXPECT_EQ(failure(tab, op::Click{.selector = "@9"}), "@9 is gone; take a new snapshot");

  js(web,
     "document.body.replaceChildren(...Array.from({length: 900}, (_, i) => {"
     " const p = document.createElement('p'); p.textContent = 'para ' + i; return p; }))");
  const std::string long_snap = data(tab, op::Snapshot{}).get<std::string>();
  // No newline ends the text, hence the + 1: url and title, para 0 to para 797 (798 lines) and the
  // closing note make 801.
  EXPECT_EQ(std::count(long_snap.begin(), long_snap.end(), '\n') + 1, 801);
  EXPECT_TRUE(
      long_snap.ends_with("· para 797\n… (snapshot cut short; use text or html with a selector)"))
      << long_snap.substr(long_snap.size() - 100);
}

TEST_F(PageScripts, SelectorsReachThePageAsTheyAre) {
  BrowserTab tab;
  TabWebView& web = open(tab, "capture.html");
  // Set before any click, so that a call to alert leaves a mark instead of opening a dialog.
  js(web, "window.alert = () => { window.alerted = true; }");
  for (const std::string selector : {R"([title="it's \"quoted\""])", R"([data-x="a\\b"])",
                                     R"([data-x="</script>"])", "[data-x=\"x\u2028y\"]"}) {
    SCOPED_TRACE(selector);
    // The reply repeats the selector, so equality shows that quotes, backslashes and U+2028 arrive
    // unaltered.
    EXPECT_EQ(failure(tab, op::Click{.selector = selector}), "nothing matches " + selector);
  }
  // Pasted unescaped into a double-quoted script string, this would end the string and run alert.
  const std::string breakout = R"("]);alert(1)//)";
  EXPECT_NE(failure(tab, op::Click{.selector = breakout}).find(breakout), std::string::npos);
  // String() turns an unset flag into text; a page that gave no answer would yield an empty string
  // and fail.
  EXPECT_EQ(js(web, "String(window.alerted)").toString(), "undefined");
}

}  // namespace
}  // namespace korvo::gui::browser_web
