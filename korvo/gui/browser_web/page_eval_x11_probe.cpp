// korvo/gui/browser_web/page_eval_x11_probe.cpp — the agent's waits and eval in a real web view:
// waits that end when an element comes or goes or the time runs out, and eval under the page's
// policy with bounded answers. Run by page_scripts_x11_test.sh (page_scripts_probe.h).
#include <gtest/gtest.h>
#include <QtCore/QElapsedTimer>

#include <string>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser_web/page_scripts_probe.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/script_result.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using korvo_client::Json;
using testing::js;
using testing::PageScripts;
namespace op = ctl::op;

// Four waits run at the same time against one clock, so the test lasts about as long as the
// longest, 25 s, not the sum of them.
TEST_F(PageScripts, WaitsEndWhenTheElementComesOrGoesOrTheTimeRunsOut) {
  BrowserTab tab;
  TabWebView& web = open(tab, "ops.html");
  QElapsedTimer clock;
  clock.start();
  // A timeout of 0 stands for the default, 10000 ms by the text checked below.
  auto ten = start(tab, op::Wait{.selector = "#never", .timeout_ms = 0});
  // Asks for 60000 ms but is held to 25000 ms.
  auto capped = start(tab, op::Wait{.selector = "#never", .timeout_ms = 60000});
  auto gone = start(tab, op::Wait{.selector = "#plain", .gone = true});
  auto comes = start(tab, op::Wait{.selector = "#later"});
  // A selector that does not parse fails with its own text while the other waits are still
  // pending.
  EXPECT_EQ(
      failure(tab, op::Wait{.selector = "#["}).find("is not a valid selector") != std::string::npos,
      true);
  js(web,
     "document.getElementById('plain').remove();"
     "setTimeout(() => { const d = document.createElement('div'); d.id = 'later';"
     " d.textContent = 'later'; document.body.append(d); }, 300)");
  EXPECT_EQ(gone->reply(), Json({{"ok", true}, {"data", {{"gone", "#plain"}}}}));
  EXPECT_EQ(comes->reply(), Json({{"ok", true}, {"data", {{"found", "#later"}}}}));
  EXPECT_EQ(ten->reply()["error"], "timed out after 10000 ms waiting for #never");
  // The clock started before the waits did, so this proves only that the wait did not give up
  // early.
  EXPECT_GE(clock.elapsed(), 10000);
  EXPECT_EQ(capped->reply()["error"], "timed out after 25000 ms waiting for #never");
  EXPECT_GE(clock.elapsed(), 25000);
}

TEST_F(PageScripts, EvalRunsUnderAStrictPolicyAndAnswersAreBounded) {
  BrowserTab tab;
  // Decoded, the policy is script-src 'self' 'unsafe-inline': inline scripts may run, but eval of
  // a string may not.
  open(tab, "capture.html?csp=script-src%20'self'%20'unsafe-inline'");
  EXPECT_EQ(data(tab, op::Eval{.code = "document.title"}), "Capture");
  EXPECT_EQ(failure(tab, op::Eval{.code = "eval('1')"}).find("unsafe-eval") != std::string::npos,
            true)
      << "the page's policy holds for the agent's own eval";
  // Without body the code has to be an expression. A declaration does not parse as one, so nothing
  // runs and there is no error from the page to pass on.
  EXPECT_EQ(failure(tab, op::Eval{.code = "const x=1"}), kScriptDidNotRun);
  // With body set the code is a function's body that may await and return: 20 + 1 is 21.
  EXPECT_EQ(data(tab, op::Eval{.code = "const x = await Promise.resolve(20); return x + 1;",
                               .body = true}),
            21);
  EXPECT_EQ(data(tab, op::Eval{.code = "document.querySelector('img')"}), "img#dot");
  // The 500000 letters count as 500033 with the characters around them, so the limit applies to
  // the encoded answer. An oversized result is refused, not cut.
  EXPECT_EQ(failure(tab, op::Eval{.code = "'y'.repeat(500000)"}),
            "the result is 500033 characters; return less of it");
  EXPECT_EQ(failure(tab, op::Eval{.code = "(() => { throw new Error('mine'); })()"}), "mine");
  data(tab, op::Eval{.code = "document.body.innerText = 'z'.repeat(300000)"});
  const std::string text = data(tab, op::Text{}).get<std::string>();
  // Page text is cut instead of refused: of 300000 letters the first 200000 stay and the note
  // counts the other 100000.
  EXPECT_EQ(text, std::string(200000, 'z') + "\n… (100000 more characters)");
}

}  // namespace
}  // namespace korvo::gui::browser_web
