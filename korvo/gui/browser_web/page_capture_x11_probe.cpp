// korvo/gui/browser_web/page_capture_x11_probe.cpp — the agent page script's capture of the
// console and the network in a real web view. Run by page_scripts_x11_test.sh
// (page_scripts_probe.h).
#include <gtest/gtest.h>
#include <QtTest/QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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
using testing::page;
using testing::PageScripts;
namespace op = ctl::op;

// Runs in two stages on one page: first the load itself and an overflowing console log, then a
// batch of messages and failing requests. The first stage ends by clearing the console, so the
// second can count from zero.
TEST_F(PageScripts, CaptureRecordsConsoleErrorsAndRequests) {
  BrowserTab tab;
  TabWebView& web = open(tab, "capture.html");
  // The page's own load and its image come from the performance entries.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // Both entries are polled for together, because the list read below must already hold the
        // page and its image.
        return capture(tab, op::Network{.filter = "dot.svg"})["total"] == 1 &&
               capture(tab, op::Network{.filter = "capture.html"})["total"] == 1;
      },
      kWaitMs))
      << capture(tab, op::Network{}).dump();
  const Json network = capture(tab, op::Network{});
  const auto find = [&](std::string_view url) {
    for (const Json& r : network["requests"])
      if (r["url"] == url) return r;
    // No match gives a null value, which is none of the records.
    return Json();
  };
  EXPECT_EQ(find(page("capture.html")).value("kind", ""), "document") << network.dump();
  EXPECT_EQ(capture(tab, op::Network{.filter = "capture.html"})["total"], 1) << "reported once";
  const Json image = find(page("dot.svg"));
  EXPECT_EQ(image.value("kind", ""), "img");
  EXPECT_EQ(image.value("method", ""), "GET");
  EXPECT_GT(image.value("size", 0), 0);

  // One message more than the 500 that are kept, so that the oldest has to go.
  js(web, "for (let i = 1; i <= 501; i++) console.log('n', i)");
  // Waiting for the last line, n 501, means the loop's earlier lines have been recorded too.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "n 501"})["total"] == 1; }, kWaitMs));
  // The clear empties the record once it is read; without it the count of 5 awaited below could
  // not be met.
  const Json logs = capture(tab, op::Console{.clear = true, .limit = 500});
  EXPECT_EQ(logs["total"], 500);
  // Of n 1 to n 501 the first was pushed out, so the 500 left start at n 2.
  EXPECT_EQ(logs["messages"][0]["text"], "n 2");

  const QString closed = QString::fromStdString("http://127.0.0.1:" + testing::closed_port() + "/");
  // Five console entries come from this: info, warn, error, a late throw and a late rejection. The
  // single arg call fills both %1 markers, so the XHR's address is the fetch's with an x added.
  js(web,
     QString(
         "console.info({a: [1, 'b']}); const c = {}; c.self = c; console.warn(c);"
         "console.error(new Error('boom')); throwLater(); rejectLater();"
         "fetch('/missing.txt');"
         "fetch('%1').then(() => window.refused = 'resolved', e => window.refused = 'rejected');"
         "const x = new XMLHttpRequest(); x.open('post', '%1x'); x.send();")
         .arg(closed));
  ASSERT_TRUE(js_until(web, "window.refused === 'rejected'"));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // The filter is the refused fetch's address, which the XHR's address begins with, so both
        // requests match and the total is 2.
        return capture(tab, op::Network{.filter = closed.toStdString()})["total"] == 2 &&
               capture(tab, op::Console{})["total"] == 5;
      },
      kWaitMs))
      << capture(tab, op::Console{}).dump() << capture(tab, op::Network{}).dump();
  std::vector<std::string> tail;
  const Json recent = capture(tab, op::Console{});
  for (const Json& m : recent["messages"])
    tail.push_back(m["level"].get<std::string>() + " " + m["text"].get<std::string>());
  ASSERT_EQ(tail.size(), 5u);
  EXPECT_EQ(tail[0], R"(info {"a":[1,"b"]})");
  // An object that holds itself cannot be written as JSON, so its plain string form is recorded
  // instead.
  EXPECT_EQ(tail[1], "warn [object Object]");
  // An Error is recorded with its stack, so only the beginning of the text is fixed.
  EXPECT_TRUE(tail[2].starts_with("error Error: boom\n    at ")) << tail[2];
  const std::string late = "error Uncaught Error: late (" + page("capture.html") + ":";
  // The throw and the rejection both come late and may land in either order, so they are searched
  // for, not read by index. The line and column before the closing bracket are left open.
  const auto error_event = std::find_if(tail.begin(), tail.end(), [&](const std::string& t) {
    return t.starts_with(late) && t.ends_with(")");
  });
  EXPECT_NE(error_event, tail.end()) << tail[3] << " | " << tail[4];
  EXPECT_NE(std::find(tail.begin(), tail.end(), "error Unhandled rejection: nope"), tail.end());

  const Json requests = capture(tab, op::Network{})["requests"];
  // Optionals tell a request that was never recorded from one whose fields are null.
  std::optional<Json> missing, refused, xhr;
  for (const Json& r : requests) {
    if (r["url"] == page("missing.txt")) missing = r;
    if (r["url"] == closed.toStdString()) refused = r;
    if (r["url"] == closed.toStdString() + "x") xhr = r;
  }
  ASSERT_TRUE(missing && refused && xhr) << requests.dump();
  EXPECT_EQ((*missing)["kind"], "fetch");
  EXPECT_EQ((*missing)["status"], 404);
  EXPECT_TRUE((*missing).value("type", "").starts_with("text/html")) << missing->dump();
  // No response ever came, so the status is null, unlike the 404 above, which is an answer.
  EXPECT_EQ((*refused)["status"], nullptr);
  EXPECT_EQ((*refused).value("error", ""), "TypeError: Failed to fetch");
  EXPECT_EQ((*xhr)["kind"], "xhr");
  // The page opened it with 'post' in lower case; the record holds the method in capitals.
  EXPECT_EQ((*xhr)["method"], "POST");
  EXPECT_EQ((*xhr)["status"], nullptr);
  EXPECT_EQ((*xhr)["error"], "failed");
}

}  // namespace
}  // namespace korvo::gui::browser_web
