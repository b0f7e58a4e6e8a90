// korvo/gui/browser_web/web_views_x11_probe.cpp — browser tabs' real web views on an X server,
// run by web_views_x11_test.sh under xvfb-run with QTWEBENGINE_DISABLE_SANDBOX=1; pages come
// from python3 -m http.server on 127.0.0.1, input from xdotool.
//   korvo_browser_web_x11_probe --base-url=http://127.0.0.1:8000
#include <gtest/gtest.h>
#include <QtCore/QProcess>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_chrome.h"
#include "korvo/gui/browser/tab_events.h"
#include "korvo/gui/browser_web/downloads.h"
#include "korvo/gui/browser_web/page_test_support.h"
#include "korvo/gui/browser_web/script_result.h"
#include "korvo/gui/browser_web/tab_web_view.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo_ui/window_host.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser_web {
namespace {

using browser::BrowserTab;
using browser::TabEvent;
using testing::js;
namespace tab_event = browser::tab_event;

std::string g_base;  // the page server's address, without a trailing "/"
// The client's configuration folder for the whole run: the person's profile, made once per
// process, keeps its storage there.
std::filesystem::path g_config;
// Generous: a loaded CI machine starts a web engine slowly.
constexpr int kWaitMs = 60000;

std::string page(std::string_view path) { return g_base + "/" + std::string(path); }

bool xdotool(const QStringList& args) { return QProcess::execute("xdotool", args) == 0; }

bool click_at(QPoint global) {
  return xdotool(
      {"mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1"});
}

// The program's output; the event loop runs meanwhile.
QString run_and_read(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, kWaitMs)) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

class Yes final : public DownloadAsker {
 public:
  bool ask(const browser::DownloadQuestion&) override { return true; }
};

// The tab's events so far, drained from its queue into one list.
struct EventLog {
  std::vector<TabEvent> seen;
  void drain(BrowserTab& tab) {
    for (TabEvent& e : tab.events->take()) seen.push_back(std::move(e));
  }
  bool has(const TabEvent& e) const { return std::find(seen.begin(), seen.end(), e) != seen.end(); }
};

class WebViews : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.setGeometry(0, 0, 900, 700);
    host_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
    host_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
  }
  void TearDown() override { jobs::wait_for_jobs_for_testing(std::chrono::seconds(30)); }

  WebViewSettings settings(QWidget* parent) {
    WebViewSettings s;
    s.parent = parent;
    s.config_dir = g_config;
    s.asker = std::make_shared<Yes>();
    s.downloads = downloads_.path();
    return s;
  }
  // Builds (or reloads) the tab's view for `path`, shows it at the host's top-left, and waits
  // for the load to finish.
  TabWebView& open(BrowserTab& tab, std::string_view path, QWidget* parent = nullptr,
                   EventLog* log = nullptr) {
    build_web_view(tab, page(path), app_, settings(parent ? parent : &host_));
    auto* web = as_tab_web_view(tab.view.get());
    web->view()->setGeometry(0, 0, 800, 600);
    web->view()->show();
    EventLog own;
    EventLog& events = log ? *log : own;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          events.drain(tab);
          return events.has(TabEvent{tab_event::Loaded{}});
        },
        kWaitMs))
        << "the page did not load: " << path;
    return *web;
  }
  static BrowserTab agent_tab() {
    return BrowserTab::for_url("", browser::AgentAccess{.opened_by_agent = true, .held = true});
  }

  korvo_ui::App app_;
  korvo_testing::TempDir downloads_;
  QWidget host_;
};

TEST_F(WebViews, AgentTabsShareNoCookiesAndThePersonsOutliveTheirView) {
  BrowserTab first = agent_tab(), second = agent_tab(), person;
  TabWebView& a = open(first, "other.html");
  EXPECT_EQ(js(a, "document.cookie = 'agent=1; max-age=3600'; document.cookie").toString(),
            "agent=1");
  EXPECT_EQ(js(open(second, "other.html"), "document.cookie").toString(), "");
  TabWebView& p = open(person, "other.html");
  EXPECT_EQ(js(p, "document.cookie").toString(), "");
  js(p, "document.cookie = 'person=2; max-age=3600'");
  person.view.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(js(open(person, "other.html"), "document.cookie").toString(), "person=2");
  EXPECT_TRUE(std::filesystem::is_directory(g_config / "browser")) << "stored with the client";
}

TEST_F(WebViews, AHeadScriptsPostArrivesAndAnOversizePostChangesNothing) {
  for (bool agent : {false, true}) {
    SCOPED_TRACE(agent ? "agent tab" : "person's tab");
    BrowserTab tab = agent ? agent_tab() : BrowserTab();
    TabWebView& web = open(tab, "head.html");
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.inspect->ready.load(); }, kWaitMs));
    tab.inspect->ready = false;
    js(web,
       "window.ipc.postMessage(JSON.stringify({t: 'user', pad: 'x'.repeat(2 * 1048576)}));"
       "window.ipc.postMessage('{\"t\":\"ready\"}')");
    // Posts arrive in order: once the second is in, the first was read and ignored.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tab.inspect->ready.load(); }, kWaitMs));
    EXPECT_FALSE(tab.inspect->touched.load());
  }
}

TEST_F(WebViews, LoadsAndTitlesQueueEventsAndNewWindowsOnlyQueueOpenTab) {
  BrowserTab tab;
  EventLog log;
  TabWebView& web = open(tab, "events.html", nullptr, &log);
  const std::string url = page("events.html");
  ASSERT_FALSE(log.seen.empty());
  EXPECT_EQ(log.seen.front(), (TabEvent{tab_event::Url{url}})) << "a started load";
  const auto loaded = std::find(log.seen.begin(), log.seen.end(), TabEvent{tab_event::Loaded{}});
  ASSERT_NE(loaded, log.seen.begin());
  EXPECT_EQ(*(loaded - 1), (TabEvent{tab_event::Url{url}})) << "a finished load: Url, Loaded";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        log.drain(tab);
        return log.has(TabEvent{tab_event::Title{"Events"}});
      },
      kWaitMs));

  const QPoint origin = web.view()->mapToGlobal(QPoint(0, 0));
  for (const auto& [at, asked] : {std::pair{QPoint(50, 50), page("other.html")},
                                  std::pair{QPoint(50, 150), page("other.html?opened")}}) {
    SCOPED_TRACE(asked);
    ASSERT_TRUE(click_at(origin + at));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          log.drain(tab);
          return log.has(TabEvent{tab_event::OpenTab{asked}});
        },
        kWaitMs));
  }
  EXPECT_EQ(web.page()->url().toString().toStdString(), url) << "the page stayed";
  int windows = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) windows += w->isVisible() ? 1 : 0;
  EXPECT_EQ(windows, 1);
  EXPECT_EQ(run_and_read("xdotool", {"search", "--onlyvisible", "--name", "Other page"}), "");
}

TEST_F(WebViews, ACallThePageDidNotRunFailsAndOneItRanWaitsForThePage) {
  BrowserTab tab;
  TabWebView& web = open(tab, "other.html");
  using browser::testing::SlotProbe;
  std::vector<SlotProbe> ran;
  const std::vector<const char*> scripts = {"document.body", "'started'", "new Map([[1, 2]])"};
  for (const char* script : scripts) {
    ran.push_back(SlotProbe::make());
    evaluate_call(*web.page(), script, tab.inspect, tab.inspect->register_call(ran.back().slot));
  }
  SlotProbe broken = SlotProbe::make();
  evaluate_call(*web.page(), "function (", tab.inspect, tab.inspect->register_call(broken.slot));
  std::string answer;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        answer = broken.answer();
        return answer != "open";
      },
      kWaitMs));
  EXPECT_NE(answer.find(std::string(kScriptDidNotRun)), std::string::npos) << answer;
  // Completions come in order: the calls before it have had theirs, and still wait.
  for (std::size_t i = 0; i < ran.size(); ++i) EXPECT_EQ(ran[i].answer(), "open") << scripts[i];
}

TEST_F(WebViews, AnAcceptedDownloadIsSavedInTheDownloadsFolder) {
  BrowserTab tab;
  TabWebView& web = open(tab, "download.html");
  js(web, "document.getElementById('save').click()");
  const auto saved = downloads_.path() / "report.bin";
  EXPECT_TRUE(QTest::qWaitFor([&] { return korvo_testing::read_file(saved) == "a file to save\n"; },
                              kWaitMs));
}

// The window's key handling, reduced to its rule for a page that holds the keyboard: the
// window's Ctrl+Shift shortcuts stay here, every other key goes on into the page.
class KeyHost final : public QWidget {
 public:
  browser::WebView* page = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    const auto chord = Qt::ControlModifier | Qt::ShiftModifier;
    if ((e->modifiers() & chord) == chord && e->key() != Qt::Key_Control &&
        e->key() != Qt::Key_Shift) {
      return;
    }
    if (page) page->forward_routed_key();
  }
};

TEST_F(WebViews, EditActionsAndKeysReachTheFocusedPageButTheWindowsShortcutsDoNot) {
  host_.hide();
  KeyHost key_host;
  key_host.setGeometry(0, 0, 900, 700);
  key_host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&key_host));
  key_host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&key_host));
  browser::BrowserTabs tabs;
  TabWebView& web = open(tabs.active_tab_mut(), "keys.html", &key_host);
  key_host.page = &web;
  const QPoint origin = web.view()->mapToGlobal(QPoint(0, 0));

  ASSERT_TRUE(click_at(origin + QPoint(50, 50)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web.has_keyboard(); }, kWaitMs));
  js(web, "getSelection().selectAllChildren(document.getElementById('text'))");
  EXPECT_TRUE(browser::forward_edit_action(tabs, true, browser::EditAction::Copy));
  // Read in this process, which takes the clipboard when the page copies: another program asking
  // for it over the X server (xclip) at times got no answer on a loaded machine, and how Qt
  // serves the selection is not what this checks.
  QString pasted;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        pasted = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
        return pasted == "Copy me";
      },
      kWaitMs))
      << "clipboard: " << pasted.toStdString()
      << " selection: " << js(web, "String(getSelection())").toString().toStdString()
      << " focused: " << web.has_keyboard();
  web.release_keyboard();
  EXPECT_TRUE(key_host.hasFocus());
  EXPECT_FALSE(browser::forward_edit_action(tabs, true, browser::EditAction::Copy));

  ASSERT_TRUE(click_at(origin + QPoint(50, 150)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web.has_keyboard(); }, kWaitMs));
  ASSERT_TRUE(xdotool({"key", "a", "ctrl+shift+w", "b"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return js(web, "keys.includes('b')").toBool(); }, kWaitMs));
  EXPECT_EQ(js(web, "keys.join(' ')").toString(), "a b");
  EXPECT_EQ(js(web, "document.getElementById('field').value").toString(), "ab");
}

TEST(WebViewPlacement, FollowsItsBoxParksWhenHiddenAndAPressOnTheEdgeTakesTheKeyboardBack) {
  korvo_ui::App app;
  korvo_ui::WindowHost host(app, QSize(900, 700));
  BrowserTab tab;
  WebViewSettings s;
  s.parent = &host;
  s.config_dir = korvo::gui::browser_web::g_config;
  build_web_view(tab, page("keys.html"), app, s);
  auto* web = as_tab_web_view(tab.view.get());
  host.window().set_root_render([web](korvo_ui::Window&) {
    using korvo_ui::px;
    return korvo_ui::div().size_full().pl(px(40)).pt(px(30)).child(
        korvo_ui::div().id("korvo-test-stage").w(px(600)).h(px(400)).child(web->render()));
  });
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
  host.window().draw(nullptr);
  const QRect box = host.window().bounds_of("korvo-test-stage")->toAlignedRect();
  EXPECT_EQ(box, QRect(40, 30, 600, 400));
  EXPECT_EQ(web->view()->geometry(), box);
  EXPECT_TRUE(web->view()->isVisible());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        tab.events->take();
        return !web->page()->isLoading() && web->page()->url().isValid();
      },
      kWaitMs));

  // Focus: a press inside is the page's; one exactly on the box's right edge is the window's.
  ASSERT_TRUE(click_at(host.mapToGlobal(box.center())));
  ASSERT_TRUE(QTest::qWaitFor([&] { return web->has_keyboard(); }, kWaitMs));
  ASSERT_TRUE(click_at(host.mapToGlobal(box.center() + QPoint(100, 50))));
  QTest::qWait(200);
  EXPECT_TRUE(web->has_keyboard());
  // A key typed into the page moves the window's own focus to the page's box.
  const korvo_ui::FocusHandle& focus = web->entity()->focus_handle();
  EXPECT_FALSE(focus.is_focused(host.window()));
  ASSERT_TRUE(xdotool({"key", "x"}));
  EXPECT_TRUE(QTest::qWaitFor([&] { return focus.is_focused(host.window()); }, kWaitMs));
  ASSERT_TRUE(click_at(host.mapToGlobal(QPoint(box.x() + box.width(), box.center().y()))));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !web->has_keyboard() && host.hasFocus(); }, kWaitMs));

  int hides = 0;
  struct HideCounter : QObject {
    int* n;
    explicit HideCounter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Hide) ++*n;
      return false;
    }
  } counter(&hides);
  web->view()->installEventFilter(&counter);
  web->set_visible(false);
  web->set_visible(false);
  EXPECT_EQ(hides, 1);
  EXPECT_EQ(web->view()->geometry(), QRect(-100000, -100000, 600, 400));
  host.window().draw(nullptr);
  EXPECT_EQ(web->view()->geometry(), QRect(-100000, -100000, 600, 400)) << "parked stays";
  web->set_visible(true);
  host.window().draw(nullptr);
  EXPECT_EQ(web->view()->geometry(), box);
  EXPECT_TRUE(web->view()->isVisible());
  web->view()->removeEventFilter(&counter);
}

}  // namespace
}  // namespace korvo::gui::browser_web

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.starts_with("--base-url=")) korvo::gui::browser_web::g_base = arg.substr(11);
  }
  // The web engine and the widgets share GL contexts, as in the program.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Made first, so that it outlasts the application and the profile that writes into it.
  korvo_testing::TempDir config;
  korvo::gui::browser_web::g_config = config.path();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
