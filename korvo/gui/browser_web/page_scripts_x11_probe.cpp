// korvo/gui/browser_web/page_scripts_x11_probe.cpp — the agent page script in real web views on
// an X server, run by page_scripts_x11_test.sh under xvfb-run with QTWEBENGINE_DISABLE_SANDBOX=1.
// Pages come from page_server.py on 127.0.0.1; operations go through the tab's InspectState and
// evaluate_call as the window runs them; trusted input comes from xdotool.
//   korvo_page_scripts_x11_probe --base-url=http://127.0.0.1:8000 --closed-port=9 --server-log=F
#include <gtest/gtest.h>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/page_notes.h"
#include "korvo/gui/browser/page_op_script.h"
#include "korvo/gui/browser/picker_script.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser_web/page_call.h"
#include "korvo/gui/browser_web/page_scripts.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/script_result.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo_client/json.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using browser::TabEvent;
using browser::testing::SlotProbe;
using korvo_client::Json;
using testing::js;
namespace op = ctl::op;
namespace tab_event = browser::tab_event;

// main() fills these four before it starts the tests; the tests just read them.
std::string g_base;         // the page server's address, without a trailing "/"
std::string g_closed_port;  // nothing listens there
std::string g_server_log;   // the page server's request lines
std::filesystem::path g_config;
// Generous: a loaded CI machine starts a web engine slowly. The longest wait runs 25 s.
constexpr int kWaitMs = 60000;

std::string page(std::string_view path) { return g_base + "/" + std::string(path); }

// Reads the file afresh on each call, so a test that polls sees the lines added since. A file that
// cannot be opened gives an empty string.
std::string server_log() {
  std::ifstream in(g_server_log);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// A started page operation: its reply arrives later.
struct Call {
  SlotProbe probe = SlotProbe::make();
  std::string line;  // the reply once it came

  bool answered() {
    // The probe says "open" until the slot is answered. The first other text is kept in `line`,
    // and from then on the probe is not asked again, so answered() may be called any number of
    // times.
    if (line.empty()) {
      std::string got = probe.answer();
      if (got != "open") line = std::move(got);
    }
    return !line.empty();
  }
  Json reply() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered(); }, kWaitMs)) << "no answer";
    return line.empty() ? Json() : Json::parse(line);
  }
};

// The tests share one host window but each gets its own App, tab and view. A test calls open()
// first, then sends operations with start(), run(), data() or failure(), and runs its own
// JavaScript through js().
class PageScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    host_ = new QWidget;
    host_->setGeometry(0, 0, 1100, 1050);
    host_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(host_));
  }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  // Gives background jobs up to 30 s to end before the next test begins.
  void TearDown() override { jobs::wait_for_jobs_for_testing(std::chrono::seconds(30)); }

  // An agent's tab on `path`, loaded, its script ready, in an 800 x 1000 viewport.
  TabWebView& open(BrowserTab& tab, std::string_view path) {
    tab = BrowserTab::for_url("", browser::AgentAccess{.opened_by_agent = true, .held = true});
    WebViewSettings settings;
    settings.parent = host_;
    settings.config_dir = g_config;
    build_web_view(tab, page(path), app_, settings);
    auto* web = as_tab_web_view(tab.view.get());
    web->view()->setGeometry(0, 0, 800, 1000);
    web->view()->show();
    std::vector<TabEvent> seen;
    // Two signals are needed: the Loaded event and the script's ready flag, in either order.
    // take() hands over the events queued since the last poll, hence `seen`. This is an EXPECT, so
    // after a timeout the view is still returned and the test goes on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          for (TabEvent& e : tab.events->take()) seen.push_back(std::move(e));
          return std::find(seen.begin(), seen.end(), TabEvent{tab_event::Loaded{}}) != seen.end() &&
                 tab.inspect->ready.load();
        },
        kWaitMs))
        << "the page did not load: " << path;
    return *web;
  }
  static bool js_until(TabWebView& web, const QString& condition) {
    return QTest::qWaitFor([&] { return js(web, condition).toBool(); }, kWaitMs);
  }
  // Returns without waiting, so several operations can be pending on one tab at once; the waits
  // test keeps four open this way. The caller keeps the Call until it has read the reply.
  static std::unique_ptr<Call> start(BrowserTab& tab, const ctl::PageOp& o) {
    auto call = std::make_unique<Call>();
    start_page_call(tab, o, call->probe.slot);
    return call;
  }
  static Json run(BrowserTab& tab, const ctl::PageOp& o) { return start(tab, o)->reply(); }
  static std::string failure(BrowserTab& tab, const ctl::PageOp& o) {
    const Json r = run(tab, o);
    // The default is the opposite of what is expected, so a reply without "ok" fails the check;
    // data() does the same with false.
    EXPECT_EQ(r.value("ok", true), false) << r.dump();
    return r.value("error", std::string());
  }
  static Json data(BrowserTab& tab, const ctl::PageOp& o) {
    const Json r = run(tab, o);
    EXPECT_EQ(r.value("ok", false), true) << r.dump();
    return r.contains("data") ? r["data"] : Json();
  }
  // Asks the window's side for what the page has already sent, without running an operation in the
  // page. Captures arrive some time after the script that caused them, so tests poll this instead
  // of reading it once.
  static Json capture(BrowserTab& tab, const ctl::PageOp& o) {
    auto reply = tab.inspect->read_capture(o);
    return reply && reply->data ? *reply->data : Json();
  }

  korvo_ui::App app_;
  static inline QWidget* host_ = nullptr;
};

TEST_F(PageScripts, CaptureRecordsConsoleErrorsAndRequests) {
  BrowserTab tab;
  TabWebView& web = open(tab, "capture.html");
  // The page's own load and its image come from the performance entries.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        // While nothing has been captured, "total" is null, which equals no number, so the poll
        // goes on.
        return capture(tab, op::Network{.filter = "dot.svg"})["total"] == 1 &&
               capture(tab, op::Network{.filter = "capture.html"})["total"] == 1;
      },
      kWaitMs))
      << capture(tab, op::Network{}).dump();
  const Json network = capture(tab, op::Network{});
  const auto find = [&](std::string_view url) {
    for (const Json& r : network["requests"])
      if (r["url"] == url) return r;
    return Json();
  };
  EXPECT_EQ(find(page("capture.html")).value("kind", ""), "document") << network.dump();
  EXPECT_EQ(capture(tab, op::Network{.filter = "capture.html"})["total"], 1) << "reported once";
  const Json image = find(page("dot.svg"));
  EXPECT_EQ(image.value("kind", ""), "img");
  EXPECT_EQ(image.value("method", ""), "GET");
  EXPECT_GT(image.value("size", 0), 0);

  // One message more than the log holds: of 501, "n 1" falls out, which leaves 500 with "n 2" at
  // the front. The wait for "n 501", the last one sent, makes sure that all have arrived before
  // the count.
  js(web, "for (let i = 1; i <= 501; i++) console.log('n', i)");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "n 501"})["total"] == 1; }, kWaitMs));
  // clear empties the log after this read, so the count of 5 further down covers just the messages
  // of the next step.
  const Json logs = capture(tab, op::Console{.clear = true, .limit = 500});
  EXPECT_EQ(logs["total"], 500);
  EXPECT_EQ(logs["messages"][0]["text"], "n 2");

  const QString closed = QString::fromStdString("http://127.0.0.1:" + g_closed_port + "/");
  // Makes five console entries: the info, the warning, the error, and one each from the page's
  // throwLater and rejectLater. It also makes three requests: a missing file, a refused fetch and
  // a refused XHR. The XHR's address is the refused one with an "x" added, so that the two can be
  // told apart.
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
        // The closed address is the start of both refused URLs, so the filter finds 2.
        // `window.refused` settles with the fetch alone; the XHR and the late errors may still be
        // on their way, hence this second wait.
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
  // The object holds itself, so it cannot be written as JSON as the one above was; its plain
  // string form is recorded.
  EXPECT_EQ(tail[1], "warn [object Object]");
  // An Error is recorded with its stack: the message first, then the frames. The frames themselves
  // are not compared.
  EXPECT_TRUE(tail[2].starts_with("error Error: boom\n    at ")) << tail[2];
  // The late exception and the rejection may come in either order, so both are looked for in the
  // whole list. The text stops at the colon after the URL because the position that follows is not
  // fixed.
  const std::string late = "error Uncaught Error: late (" + page("capture.html") + ":";
  const auto error_event = std::find_if(tail.begin(), tail.end(), [&](const std::string& t) {
    return t.starts_with(late) && t.ends_with(")");
  });
  EXPECT_NE(error_event, tail.end()) << tail[3] << " | " << tail[4];
  EXPECT_NE(std::find(tail.begin(), tail.end(), "error Unhandled rejection: nope"), tail.end());

  const Json requests = capture(tab, op::Network{})["requests"];
  std::optional<Json> missing, refused, xhr;
  for (const Json& r : requests) {
    if (r["url"] == page("missing.txt")) missing = r;
    if (r["url"] == closed.toStdString()) refused = r;
    if (r["url"] == closed.toStdString() + "x") xhr = r;
  }
  ASSERT_TRUE(missing && refused && xhr) << requests.dump();
  EXPECT_EQ((*missing)["kind"], "fetch");
  // A 404 is an answer, so it has a status and a type. The refused requests below got no answer:
  // their status is null and they carry an error text instead.
  EXPECT_EQ((*missing)["status"], 404);
  EXPECT_TRUE((*missing).value("type", "").starts_with("text/html")) << missing->dump();
  EXPECT_EQ((*refused)["status"], nullptr);
  EXPECT_EQ((*refused).value("error", ""), "TypeError: Failed to fetch");
  EXPECT_EQ((*xhr)["kind"], "xhr");
  // The page opened it with a lower-case 'post'; the record has the method in its normal form.
  EXPECT_EQ((*xhr)["method"], "POST");
  EXPECT_EQ((*xhr)["status"], nullptr);
  // An XHR's error event carries no reason, so the text is a fixed word, unlike the fetch, whose
  // rejection has a message.
  EXPECT_EQ((*xhr)["error"], "failed");
}

TEST_F(PageScripts, OnlyThePersonsTrustedInputTouchesAndTheScriptInstallsOnce) {
  BrowserTab tab;
  TabWebView& web = open(tab, "capture.html");
  // Events made by a script have isTrusted false. The log line is sent after them, so once it is
  // captured, the touch flag is read at a point where a report from them should have shown.
  js(web,
     "window.dispatchEvent(new PointerEvent('pointerdown'));"
     "document.body.dispatchEvent(new KeyboardEvent('keydown', {bubbles: true}));"
     "console.log('after the fake input')");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "after the fake"})["total"] == 1; },
      kWaitMs));
  EXPECT_FALSE(tab.inspect->touched.load()) << "dispatched events are not the person";

  // xdotool works in screen coordinates, so the point inside the view is mapped to the screen
  // first.
  const QPoint at = web.view()->mapToGlobal(QPoint(400, 600));
  QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
  js(web, "window.downs = 0; addEventListener('pointerdown', () => window.downs++)");
  ASSERT_EQ(QProcess::execute("xdotool", {"click", "--repeat", "2", "--delay", "500", "1"}), 0);
  // Both presses must have reached the page before the flag is read; otherwise the check below
  // could pass just because the second had not happened yet.
  ASSERT_TRUE(js_until(web, "window.downs === 2"));
  // exchange() also clears the flag, so that a later report from the second click would set it
  // again and be seen below.
  EXPECT_TRUE(tab.inspect->touched.exchange(false));
  js(web, "console.log('after the clicks')");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "after the clicks"})["total"] == 1; },
      kWaitMs));
  EXPECT_FALSE(tab.inspect->touched.load()) << "the second click, 500 ms later, posts nothing";

  // Runs the script a second time in the same document. Had it wrapped the console again, a single
  // log call could be recorded twice and the total would be 2.
  web.run_script(agent_page_script());
  js(web, "console.log('once')");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "once"})["total"] == 1; }, kWaitMs));
  EXPECT_EQ(js(web, "console.log('twice'); 1").toInt(), 1);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return capture(tab, op::Console{.filter = "twice"})["total"] == 1; }, kWaitMs));
  // Three properties in one string: the object is frozen, it is left out when the window's keys
  // are listed, and assigning to it changes nothing, so its type stays "object" and not "number".
  EXPECT_EQ(js(web,
               "[Object.isFrozen(window.__korvo), Object.keys(window).includes('__korvo'),"
               " (() => { window.__korvo = 1; return typeof window.__korvo; })()].join()")
                .toString(),
            "true,false,object");
}

TEST_F(PageScripts, SnapshotsListWhatAPersonSeesAndNumberTheControls) {
  BrowserTab tab;
  TabWebView& web = open(tab, "snapshot.html");
  const std::string snap = data(tab, op::Snapshot{}).get<std::string>();
  // The whole text is compared. Controls are numbered from @0 in the order they are listed, here
  // @0 to @3; headings and plain text, marked with "·", get no number.
  EXPECT_EQ(snap, "url: " + page("snapshot.html") +
                      "\ntitle: Snapshot\n## Title\n[@0] button#go \"Go\"\n"
                      "· Some text\n· bold\n[@1] input name=q placeholder=Search\n"
                      "[@2] a href=/next \"Next\"\n[@3] button#fourth \"Fourth\"");
  // A selector such as "@3" is the number from the last snapshot, not CSS.
  EXPECT_EQ(data(tab, op::Click{.selector = "@3"}),
            Json({{"clicked", "button#fourth \"Fourth\""}}));
  // Writing innerHTML back to itself makes new elements that look the same. @3 stood for the old
  // node, which is no longer in the document, so it must fail and not pass to the lookalike.
  js(web, "const r = document.getElementById('replace'); r.innerHTML = r.innerHTML");
  EXPECT_EQ(failure(tab, op::Click{.selector = "@3"}), "@3 is gone; take a new snapshot");
  // @9 was not handed out, as the snapshot ended at @3; it gets the same text as a number whose
  // element has left.
  EXPECT_EQ(failure(tab, op::Click{.selector = "@9"}), "@9 is gone; take a new snapshot");

  js(web,
     "document.body.replaceChildren(...Array.from({length: 900}, (_, i) => {"
     " const p = document.createElement('p'); p.textContent = 'para ' + i; return p; }))");
  const std::string long_snap = data(tab, op::Snapshot{}).get<std::string>();
  // The last line has no newline, hence the + 1. The 801 lines are 800 of content and the notice:
  // url, title and 798 paragraphs, which is why the last one shown is "para 797".
  EXPECT_EQ(std::count(long_snap.begin(), long_snap.end(), '\n') + 1, 801);
  EXPECT_TRUE(
      long_snap.ends_with("· para 797\n… (snapshot cut short; use text or html with a selector)"))
      << long_snap.substr(long_snap.size() - 100);
}

TEST_F(PageScripts, OperationsAnswerOrFailWithTheirTexts) {
  BrowserTab tab;
  TabWebView& web = open(tab, "ops.html");
  // One operation and its expected reply. The cases run in order on one page and build on each
  // other, so their order matters.
  struct Case {
    const char* what;
    ctl::PageOp op;
    Json answer;  // a string: the failure text; else the data, or the keys it must hold
  };
  // The scroll cases follow one another: 800 px down, then to the bottom, then down again, which
  // moves 0 and still reports at_bottom. The drag source must then be brought into view before it
  // is dragged. The last drop fails because 5000 px further down lies beyond the 1000 px viewport.
  const std::vector<Case> cases = {
      {"click a disabled button", op::Click{.selector = "#off"}, "that element is disabled"},
      {"click a hidden button", op::Click{.selector = "#unseen"}, "that element is not visible"},
      {"fill a read-only field", op::Fill{.selector = "#locked", .text = "x"},
       "that field cannot be edited"},
      {"fill a div", op::Fill{.selector = "#plain", .text = "x"}, "that element is not a field"},
      {"fill a wrapped input", op::Fill{.selector = "#wrapped", .text = "typed"},
       Json({{"filled", "input#wrapped value=\"typed\""}})},
      {"press a", op::Press{.key = "a", .selector = "#query"},
       Json({{"pressed", "a"}, {"on", "input#query name=query"}})},
      {"scroll a small box", op::Scroll{.direction = ctl::ScrollDirection::Down, .within = "#box"},
       Json({{"scrolled", {{"x", 0}, {"y", 40}}}})},
      {"scroll the page", op::Scroll{.direction = ctl::ScrollDirection::Down},
       Json({{"scrolled", {{"x", 0}, {"y", 800}}},
             {"viewport", {{"width", 800}, {"height", 1000}}}})},
      {"scroll to the bottom", op::Scroll{.direction = ctl::ScrollDirection::Bottom},
       Json({{"at_bottom", true}})},
      {"scroll past the bottom", op::Scroll{.direction = ctl::ScrollDirection::Down},
       Json({{"scrolled", {{"x", 0}, {"y", 0}}}, {"at_bottom", true}})},
      {"scroll without a direction", op::Scroll{}, "scroll needs a direction or an element"},
      {"bring the drag source into view", op::Scroll{.selector = "#drag"},
       Json({{"into_view", "div#drag \"drag\""}})},
      {"an HTML5 drag", op::Drag{.from = "#drag", .to = "#drop"},
       Json({{"mode", "html5"}, {"dropped", true}, {"onto", "div#drop \"drop\""}})},
      {"a pointer drag", op::Drag{.from = "#handle", .by = ctl::Point{30, -20}},
       Json({{"mode", "pointer"}, {"moved", {30, -20}}})},
      {"a drop off screen", op::Drag{.from = "#handle", .by = ctl::Point{0, 5000}},
       "the drop point is off screen; scroll it into view first"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json r = run(tab, c.op);
    if (c.answer.is_string()) {
      EXPECT_EQ(r.value("error", std::string()), c.answer) << r.dump();
      continue;
    }
    ASSERT_EQ(r.value("ok", false), true) << r.dump();
    // Just the listed keys are compared, so a reply may hold more than the case names.
    for (const auto& [key, value] : c.answer.items()) EXPECT_EQ(r["data"][key], value) << r.dump();
  }
  EXPECT_EQ(js(web, "[window.wrapperSaw, window.wrapperSet === undefined, window.dropped].join()")
                .toString(),
            "typed,true,true")
      << "the wrapper saw the text; the prototype's setter wrote it";
  // One entry, from the "press a" case: the page saw both the key, a, and its code, KeyA.
  EXPECT_EQ(js(web, "window.keys.join()").toString(), "a/KeyA");

  // drag at a point outside the viewport fails before the page sees anything.
  js(web, "window.pageEvents = 0");
  EXPECT_EQ(failure(tab, op::Drag{.at = ctl::Point{900, 10}, .by = ctl::Point{1, 1}}),
            "900,10 is outside the viewport (800x1000)");
  EXPECT_EQ(js(web, "window.pageEvents").toInt(), 0);

  // Enter submits the form, unless keydown was cancelled.
  EXPECT_EQ(data(tab, op::Press{.key = "Enter", .selector = "#cancel"})["pressed"], "Enter");
  // The text filled in here turns up in the query string, which is how the server log shows that
  // this form was sent.
  data(tab, op::Fill{.selector = "#query", .text = "sent"});
  EXPECT_EQ(data(tab, op::Press{.key = "Enter", .selector = "#query"})["pressed"], "Enter");
  // Submitting loads a new page, so the request can reach the server after the operation has
  // answered.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return server_log().find("GET /submitted?query=sent") != std::string::npos; },
      kWaitMs));
  const std::string requests = server_log();
  std::size_t submits = 0;
  // Counts each occurrence by searching on from one character past the last hit. One is expected,
  // although Enter was pressed twice, because the page cancelled the first.
  for (std::size_t at = requests.find("GET /submitted"); at != std::string::npos;
       at = requests.find("GET /submitted", at + 1))
    ++submits;
  EXPECT_EQ(failure(tab, op::Console{}), browser::kNoPageScript) << "the window answers those";
  // A default tab has no view. The operation must still answer with a failure, or its caller would
  // wait for the full time limit.
  BrowserTab viewless;
  EXPECT_EQ(failure(viewless, op::Snapshot{}), "could not reach the page: the tab has no web view");
  EXPECT_EQ(submits, 1u) << requests;
  EXPECT_EQ(requests.find("/cancelled"), std::string::npos) << "a cancelled Enter submits nothing";
}

// Four waits are pending at once, so the test takes about as long as the longest, 25 s, and not
// the sum of them.
TEST_F(PageScripts, WaitsEndWhenTheElementComesOrGoesOrTheTimeRunsOut) {
  BrowserTab tab;
  TabWebView& web = open(tab, "ops.html");
  QElapsedTimer clock;
  // Started before the waits, so the elapsed times below cannot come out shorter than the waits
  // themselves.
  clock.start();
  // A timeout of 0 means the default of 10000 ms, not an immediate end; the 60000 ms asked for
  // next is cut to 25000 ms. Both figures show up in the failure texts.
  auto ten = start(tab, op::Wait{.selector = "#never", .timeout_ms = 0});
  auto capped = start(tab, op::Wait{.selector = "#never", .timeout_ms = 60000});
  auto gone = start(tab, op::Wait{.selector = "#plain", .gone = true});
  auto comes = start(tab, op::Wait{.selector = "#later"});
  // A selector that cannot be parsed fails with its own text, while the four waits stay pending.
  EXPECT_EQ(
      failure(tab, op::Wait{.selector = "#["}).find("is not a valid selector") != std::string::npos,
      true);
  // #plain goes at once and #later comes after 300 ms, so one wait ends on a removal and the other
  // on an addition.
  js(web,
     "document.getElementById('plain').remove();"
     "setTimeout(() => { const d = document.createElement('div'); d.id = 'later';"
     " d.textContent = 'later'; document.body.append(d); }, 300)");
  EXPECT_EQ(gone->reply(), Json({{"ok", true}, {"data", {{"gone", "#plain"}}}}));
  EXPECT_EQ(comes->reply(), Json({{"ok", true}, {"data", {{"found", "#later"}}}}));
  EXPECT_EQ(ten->reply()["error"], "timed out after 10000 ms waiting for #never");
  EXPECT_GE(clock.elapsed(), 10000);
  EXPECT_EQ(capped->reply()["error"], "timed out after 25000 ms waiting for #never");
  EXPECT_GE(clock.elapsed(), 25000);
}

TEST_F(PageScripts, EvalRunsUnderAStrictPolicyAndAnswersAreBounded) {
  BrowserTab tab;
  // The policy allows the page's own and inline scripts but leaves out 'unsafe-eval', so eval() is
  // refused in this page. The agent's code must run all the same.
  open(tab, "capture.html?csp=script-src%20'self'%20'unsafe-inline'");
  EXPECT_EQ(data(tab, op::Eval{.code = "document.title"}), "Capture");
  EXPECT_EQ(failure(tab, op::Eval{.code = "eval('1')"}).find("unsafe-eval") != std::string::npos,
            true)
      << "the page's policy holds for the agent's own eval";
  // Without `body` the code is taken as an expression, so a declaration does not parse and the
  // general text is the answer. With `body`, below, it is the inside of an async function: it may
  // await and must return its value, here 20 + 1.
  EXPECT_EQ(failure(tab, op::Eval{.code = "const x=1"}), kScriptDidNotRun);
  EXPECT_EQ(data(tab, op::Eval{.code = "const x = await Promise.resolve(20); return x + 1;",
                               .body = true}),
            21);
  // An element cannot be sent as data, so a short description of it is the answer.
  EXPECT_EQ(data(tab, op::Eval{.code = "document.querySelector('img')"}), "img#dot");
  // The count is 33 more than the string's 500000 characters, so it includes what is wrapped
  // around the value. The oversized result is refused whole, not cut.
  EXPECT_EQ(failure(tab, op::Eval{.code = "'y'.repeat(500000)"}),
            "the result is 500033 characters; return less of it");
  EXPECT_EQ(failure(tab, op::Eval{.code = "(() => { throw new Error('mine'); })()"}), "mine");
  data(tab, op::Eval{.code = "document.body.innerText = 'z'.repeat(300000)"});
  // Text, unlike an eval result, is cut and not refused: of 300000 characters the first 200000
  // come back, and the notice gives the remaining 100000.
  const std::string text = data(tab, op::Text{}).get<std::string>();
  EXPECT_EQ(text, std::string(200000, 'z') + "\n… (100000 more characters)");
}

TEST_F(PageScripts, SelectorsReachThePageAsTheyAre) {
  BrowserTab tab;
  TabWebView& web = open(tab, "capture.html");
  // Takes the place of the real dialog, which would halt the page, and leaves a mark if any
  // selector gets to run as code.
  js(web, "window.alert = () => { window.alerted = true; }");
  // Valid selectors that match nothing, each with something that could end a string or a script
  // early: quotes, a backslash, a closing script tag, and U+2028. The failure text must give each
  // back unchanged.
  for (const std::string selector : {R"([title="it's \"quoted\""])", R"([data-x="a\\b"])",
                                     R"([data-x="</script>"])", "[data-x=\"x\u2028y\"]"}) {
    SCOPED_TRACE(selector);
    EXPECT_EQ(failure(tab, op::Click{.selector = selector}), "nothing matches " + selector);
  }
  // This one is not a valid selector, so the failure text differs; it need only contain the
  // selector as it was given.
  const std::string breakout = R"("]);alert(1)//)";
  EXPECT_NE(failure(tab, op::Click{.selector = breakout}).find(breakout), std::string::npos);
  EXPECT_EQ(js(web, "String(window.alerted)").toString(), "undefined");
}

// The pointer's tip sits over (x, y) of the view: its accent badge is drawn below and right.
// The note picker, driven by events the test dispatches in the page: what it names, what it
// swallows, and a hostile selector in the mark list.
TEST_F(PageScripts, ThePickerNamesElementsSwallowsThePageAndMarksSafely) {
  BrowserTab tab;
  TabWebView& web = open(tab, "notes.html");
  // The picker is a script of its own, run here by the test. It comes as a string_view, so its
  // length is passed along with the pointer.
  const std::string_view picker = browser::page_notes_script();
  js(web, QString::fromUtf8(picker.data(), static_cast<qsizetype>(picker.size())));
  // Helpers for events made in the page. They bubble, so that a listener further up the document
  // gets them, and the key and the click are cancelable, so that the picker can stop them.
  js(web,
     "window.__notesTest = {"
     " hover(s) { document.querySelector(s).dispatchEvent("
     "   new MouseEvent('mouseover', {bubbles: true})); },"
     " key(k) { document.dispatchEvent(new KeyboardEvent('keydown',"
     "   {key: k, bubbles: true, cancelable: true})); },"
     " click(s) { document.querySelector(s).dispatchEvent("
     "   new MouseEvent('click', {bubbles: true, cancelable: true})); } }");
  // The element to hover, how many times ArrowUp and then ArrowDown are pressed, and what the pick
  // must then say.
  struct Case {
    const char* hover;
    int ups, downs;
    const char* selector;
    const char* label;
  };
  // An id is used when there is one, else the position among its siblings. The span's label shows
  // the class names x[1] and 50% as they are, while its selector uses ok, which needs no escaping.
  // In the last case the keys move from b to section, and the pick is section although the click
  // lands on b: the pick follows the marked element, not the click's target.
  const Case cases[] = {
      {"#go", 0, 0, "#go", "button#go"},
      {"li + li", 0, 0, "li:nth-of-type(2)", "li"},
      {"span", 0, 0, "span.ok", "span.x[1].50%"},
      {"b", 3, 1, "section", "section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hover);
    EXPECT_EQ(js(web, "window.__korvoNotes.start()").toString(), "picking");
    js(web, QString("__notesTest.hover('%1')").arg(c.hover));
    for (int i = 0; i < c.ups; ++i) js(web, "__notesTest.key('ArrowUp')");
    for (int i = 0; i < c.downs; ++i) js(web, "__notesTest.key('ArrowDown')");
    js(web, QString("__notesTest.click('%1')").arg(c.hover));
    std::vector<browser::QueuedPick> picks;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          // The pick arrives as a message some time after the click. take_queued() hands over what
          // is waiting, so the picks are gathered across polls.
          for (auto& p : tab.inspect->take_queued()) picks.push_back(std::move(p));
          return !picks.empty();
        },
        kWaitMs));
    // A queue entry can also be a PickEnded; get_if gives null for that, and the test stops there.
    const auto* pick = std::get_if<browser::PickedElement>(&picks.front());
    ASSERT_TRUE(pick);
    EXPECT_EQ(pick->selector, c.selector);
    EXPECT_EQ(pick->label, c.label);
  }
  // While picking, the page's handlers do not run and links are not followed.
  EXPECT_EQ(js(web, "window.__korvoNotes.start()").toString(), "picking");
  // Had the click on #away been followed, the address would no longer end in notes.html; had the
  // page's own handler run for #go, `handled` would be set.
  js(web, "__notesTest.hover('#away'); __notesTest.click('#away')");
  js(web, "window.__korvoNotes.start(); __notesTest.hover('#go'); __notesTest.click('#go')");
  EXPECT_TRUE(
      js(web, "window.handled === undefined && location.pathname.endsWith('notes.html')").toBool());
  // Escape ends picking with its own message.
  js(web, "window.__korvoNotes.start(); __notesTest.key('Escape')");
  std::vector<browser::QueuedPick> ended;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (auto& p : tab.inspect->take_queued()) ended.push_back(std::move(p));
        // The clicks on #away and #go above may have queued picks that were not taken, so the end
        // message is looked for anywhere in the list and not just at its front.
        return std::ranges::any_of(
            ended, [](const auto& p) { return std::holds_alternative<browser::PickEnded>(p); });
      },
      kWaitMs));
  EXPECT_EQ(js(web, "window.__korvoNotes.stop()").toString(), "stopped");

  // A selector that tries to leave its string is only a selector that finds nothing.
  BrowserTab noted;
  // The selector tries to close the string and the call around it and then to run its own
  // statement. The note has the same url, "u", that the marks are asked for below.
  browser::PickedElement hostile{
      .selector = "\"]);window.alerted=1//", .label = "", .text = "", .html = "", .url = "u"};
  ASSERT_TRUE(browser::add_note(noted, hostile, "n"));
  const std::string mark = browser::mark_notes_script(noted.notes, "u");
  // "marked" shows that the script parsed and ran to its end with the hostile selector in it.
  EXPECT_EQ(js(web, QString::fromStdString(mark)).toString(), "marked");
  EXPECT_TRUE(js(web, "window.alerted === undefined").toBool());
}

// Searches a 40 x 40 square to the right of and below the tip, cut off at the image's edges, for
// the exact accent colour. QColor::name() writes lower-case hex, so the literal must be lower case
// too. The tip is taken as image pixels.
bool accent_near(QWebEngineView& view, QPoint tip) {
  const QImage shot = view.grab().toImage();
  for (int y = tip.y(); y < tip.y() + 40 && y < shot.height(); ++y)
    for (int x = tip.x(); x < tip.x() + 40 && x < shot.width(); ++x)
      if (shot.pixelColor(x, y).name() == "#3b82f6") return true;
  return false;
}

TEST_F(PageScripts, ThePointerShowsGlidesAndLeaves) {
  BrowserTab tab;
  TabWebView& web = open(tab, "pointer.html?csp=style-src%20'none'");
  // An expression, evaluated anew in each check: the pointer is the last child of the root
  // element, a DIV, while it is shown. Once it has left, another element is last, so the tag name
  // tells whether it is there.
  const QString host = "document.documentElement.lastElementChild";
  // The page may not style anything: its buttons sit where plain layout puts them.
  const auto centre_of = [&](const char* id) {
    // The page returns the centre as one "x,y" string, which section() splits again.
    const QString at = js(web, QString("(b => [b.left + b.width / 2, b.top + b.height / 2].join())"
                                       "(document.getElementById('%1').getBoundingClientRect())")
                                   .arg(id))
                           .toString();
    return QPointF(at.section(',', 0, 0).toDouble(), at.section(',', 1, 1).toDouble());
  };
  const QPointF near = centre_of("near"), far = centre_of("far");
  // The timing check below counts on a glide of about 400 px, so the distance is made sure of
  // first.
  ASSERT_GE(far.x() - near.x(), 390);
  data(tab, op::Click{.selector = "#near"});
  QTest::qWait(600);  // the press ring has gone
  EXPECT_EQ(js(web, host + ".tagName").toString(), "DIV") << "on the page despite the policy";
  EXPECT_TRUE(accent_near(*web.view(), near.toPoint()));
  // A hit test at the tip finds the button and not the pointer, so the drawing does not get in the
  // way of clicks.
  EXPECT_EQ(js(web, QString("document.elementFromPoint(%1, %2).id").arg(near.x()).arg(near.y()))
                .toString(),
            "near");

  QElapsedTimer clock;
  clock.start();
  data(tab, op::Click{.selector = "#far"});
  EXPECT_GE(clock.elapsed(), 480) << "a 400 px glide, the wait after it and the press";

  // It leaves 3 s after the last operation.
  clock.start();
  EXPECT_TRUE(js_until(web, host + ".tagName !== 'DIV'"));
  // The clock starts after the reply has come, a little later than the operation's end, so the
  // bound is 2900 ms and not the full 3000.
  EXPECT_GE(clock.elapsed(), 2900);

  // Shown by the window, it stays.
  EXPECT_EQ(js(web, QString::fromUtf8(browser::kShowPointerScript)).toString(), "ok");
  data(tab, op::Click{.selector = "#near"});
  // Longer than the 3 s after which the pointer left before, so it would be gone by now had the
  // click started that countdown.
  QTest::qWait(3500);
  EXPECT_EQ(js(web, host + ".tagName").toString(), "DIV");
  js(web, QString::fromUtf8(browser::kHidePointerScript));
  EXPECT_TRUE(js_until(web, host + ".tagName !== 'DIV'"));

  // Reduced motion: it jumps, and nothing is animated.
  js(web, "window.matchMedia = q => ({matches: q.includes('reduce'), media: q})");
  data(tab, op::Click{.selector = "#far"});
  EXPECT_EQ(js(web, host + ".style.transform").toString(),
            QString("translate(%1px, %2px)").arg(far.x()).arg(far.y()));
  // Covers the press effect as well as the glide: nothing in the document may be animating.
  EXPECT_EQ(js(web, "document.getAnimations().length").toInt(), 0);
}

}  // namespace
}  // namespace korvo::gui::browser_web

int main(int argc, char** argv) {
  // GoogleTest takes its own flags out of argv first; the loop then looks for the probe's options
  // and passes over anything else.
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Each substr() skips the option's name and its "=": 11, 14 and 13 characters. So
    // --closed-port=9 gives "9". A changed name needs a changed number.
    if (arg.starts_with("--base-url=")) korvo::gui::browser_web::g_base = arg.substr(11);
    if (arg.starts_with("--closed-port=")) korvo::gui::browser_web::g_closed_port = arg.substr(14);
    if (arg.starts_with("--server-log=")) korvo::gui::browser_web::g_server_log = arg.substr(13);
  }
  // Qt WebEngine needs shared OpenGL contexts, and the attribute has to be set before the
  // application object exists.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Declared before `app`, so it is destroyed after it: the folder is still there while Qt shuts
  // down.
  korvo_testing::TempDir config;
  korvo::gui::browser_web::g_config = config.path();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
