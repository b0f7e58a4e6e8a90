// korvo/gui/browser_web/page_ops_x11_probe.cpp — the agent's page operations in a real web view:
// every operation's answer or failure text, and Enter that submits a form unless cancelled. Run
// by page_scripts_x11_test.sh (page_scripts_probe.h).
#include <gtest/gtest.h>
#include <QtTest/QTest>

#include <string>
#include <string_view>

#include "korvo/gui/browser/page_op_script.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser_web/page_scripts_probe.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using korvo_client::Json;
using testing::js;
using testing::kWaitMs;
using testing::PageScripts;
using testing::server_log;
namespace op = ctl::op;

// The expected answers are parsed from their text: built from initializer lists they
// instantiated much of the JSON value in this file.
Json parsed(std::string_view text) { return korvo_client::parse_json_or_discarded(text); }

// Works through a table of operations on one page, then checks what the page itself saw, and last
// what reached the server. The parts share the page's state, so their order matters.
TEST_F(PageScripts, OperationsAnswerOrFailWithTheirTexts) {
  BrowserTab tab;
  TabWebView& web = open(tab, "ops.html");
  struct Case {
    const char* what;
    ctl::PageOp op;
    Json answer;  // a string: the failure text; else the data, or the keys it must hold
  };
  // The rows depend on those before them. The page scrolls down by 800 in a viewport 1000 high,
  // then goes to the bottom, so the next scroll down moves by 0. The drag source is then brought
  // back into view before it is dragged.
  const Case cases[] = {
      {"click a disabled button", op::Click{.selector = "#off"}, "that element is disabled"},
      {"click a hidden button", op::Click{.selector = "#unseen"}, "that element is not visible"},
      {"fill a read-only field", op::Fill{.selector = "#locked", .text = "x"},
       "that field cannot be edited"},
      {"fill a div", op::Fill{.selector = "#plain", .text = "x"}, "that element is not a field"},
      {"fill a wrapped input", op::Fill{.selector = "#wrapped", .text = "typed"},
       parsed(R"({"filled": "input#wrapped value=\"typed\""})")},
      {"press a", op::Press{.key = "a", .selector = "#query"},
       parsed(R"({"pressed": "a", "on": "input#query name=query"})")},
      {"scroll a small box", op::Scroll{.direction = ctl::ScrollDirection::Down, .within = "#box"},
       parsed(R"({"scrolled": {"x": 0, "y": 40}})")},
      {"scroll the page", op::Scroll{.direction = ctl::ScrollDirection::Down},
       parsed(R"({"scrolled": {"x": 0, "y": 800}, "viewport": {"width": 800, "height": 1000}})")},
      {"scroll to the bottom", op::Scroll{.direction = ctl::ScrollDirection::Bottom},
       parsed(R"({"at_bottom": true})")},
      {"scroll past the bottom", op::Scroll{.direction = ctl::ScrollDirection::Down},
       parsed(R"({"scrolled": {"x": 0, "y": 0}, "at_bottom": true})")},
      {"scroll without a direction", op::Scroll{}, "scroll needs a direction or an element"},
      {"bring the drag source into view", op::Scroll{.selector = "#drag"},
       parsed(R"({"into_view": "div#drag \"drag\""})")},
      {"an HTML5 drag", op::Drag{.from = "#drag", .to = "#drop"},
       parsed(R"({"mode": "html5", "dropped": true, "onto": "div#drop \"drop\""})")},
      {"a pointer drag", op::Drag{.from = "#handle", .by = ctl::Point{30, -20}},
       parsed(R"({"mode": "pointer", "moved": [30, -20]})")},
      {"a drop off screen", op::Drag{.from = "#handle", .by = ctl::Point{0, 5000}},
       "the drop point is off screen; scroll it into view first"},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, as all rows share the same checks.
    SCOPED_TRACE(c.what);
    const Json r = run(tab, c.op);
    // A string marks a row that must fail. A missing error reads as an empty text, so an
    // unexpected success shows up as a mismatch, and there is no data to compare.
    if (c.answer.is_string()) {
      EXPECT_EQ(r.value("error", std::string()), c.answer) << r.dump();
      continue;
    }
    ASSERT_EQ(r.value("ok", false), true) << r.dump();
    // Only the keys named in the row are compared, so an answer may hold more than the row lists.
    for (const auto& [key, value] : c.answer.items()) EXPECT_EQ(r["data"][key], value) << r.dump();
  }
  EXPECT_EQ(js(web, "[window.wrapperSaw, window.wrapperSet === undefined, window.dropped].join()")
                .toString(),
            "typed,true,true")
      << "the wrapper saw the text; the prototype's setter wrote it";
  // A single entry with no comma: of all the rows, only the press of a was noted by the page, with
  // its key and its code.
  EXPECT_EQ(js(web, "window.keys.join()").toString(), "a/KeyA");

  // drag at a point outside the viewport fails before the page sees anything.
  js(web, "window.pageEvents = 0");
  // The viewport is 800 wide, so x = 900 lies outside it although y = 10 is fine.
  EXPECT_EQ(failure(tab, op::Drag{.at = ctl::Point{900, 10}, .by = ctl::Point{1, 1}}),
            "900,10 is outside the viewport (800x1000)");
  // The counter was set to 0 just before the drag, so any event the page counted would show here.
  EXPECT_EQ(js(web, "window.pageEvents").toInt(), 0);

  // Enter submits the form, unless keydown was cancelled.
  EXPECT_EQ(data(tab, op::Press{.key = "Enter", .selector = "#cancel"})["pressed"], "Enter");
  // The text gives the submission an address of its own, query=sent, which the wait below looks
  // for.
  data(tab, op::Fill{.selector = "#query", .text = "sent"});
  EXPECT_EQ(data(tab, op::Press{.key = "Enter", .selector = "#query"})["pressed"], "Enter");
  // The press is answered without waiting for the form's request, so the log has to be polled.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return server_log().find("GET /submitted?query=sent") != std::string::npos; },
      kWaitMs));
  // One copy of the log serves both the count and the search for a cancelled request, so the two
  // checks agree on what they saw.
  const std::string requests = server_log();
  std::size_t submits = 0;
  // Each search starts one past the last match, so every request is counted once and the loop ends
  // when none is left.
  for (std::size_t at = requests.find("GET /submitted"); at != std::string::npos;
       at = requests.find("GET /submitted", at + 1))
    ++submits;
  EXPECT_EQ(failure(tab, op::Console{}), browser::kNoPageScript) << "the window answers those";
  BrowserTab viewless;
  // A snapshot does have a script, so the call gets past that check and fails on the tab's empty
  // view, with the reason added to the general text.
  EXPECT_EQ(failure(viewless, op::Snapshot{}), "could not reach the page: the tab has no web view");
  // Exactly one: the wait above would also be met if Enter had sent the form twice.
  EXPECT_EQ(submits, 1u) << requests;
  EXPECT_EQ(requests.find("/cancelled"), std::string::npos) << "a cancelled Enter submits nothing";
}

}  // namespace
}  // namespace korvo::gui::browser_web
