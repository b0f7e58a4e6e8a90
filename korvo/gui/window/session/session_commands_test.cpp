// Stopping and deleting sessions from the session menu against fake daemons: the confirmation
// click starts the command once, the window leaves its own session before that session stops,
// and a move that fails stops nothing.
#include "korvo/gui/window/session/session_commands.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/session/command_workers.h"
#include "korvo/gui/window/session/session_attach.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::discovery::SessionInfo;
using testing::AttachFixture;
using testing::has_toast;
using testing::RootWindow;

// A window with the fake daemons of `running` serving, attached to the first of them; with
// `commands`, the sessions' command line is the fake's own (else none is found, and an attach
// starts no server either).
struct ServedWindow {
  // `running` must name at least one session, as its first element is read below. The result goes
  // into `attached` because gtest's fatal assertions can't be used in a constructor; each test
  // asserts it first.
  explicit ServedWindow(std::initializer_list<std::string> running, bool commands = true)
      : bin{{"DASKO_BIN", commands ? std::optional<std::string>(FAKE_DASKO_PATH) : std::nullopt}} {
    f.script(testing::kOneFrame);
    f.start_server("default");
    for (const auto& name : running) f.start_server(name);
    w = std::make_unique<RootWindow>(f.shell(), QSizeF(1200, 800));
    const std::string first = *running.begin();
    attached = f.tick_until(w->view, [&](const KorvoView& v) {
      // The default session is served as well, so {"a", "b", "c"} waits for at least four listed
      // sessions.
      return v.session_attached && v.core.session_infos.size() > running.size();
    });
    w->view.update([&](KorvoView& v, korvo_ui::Context& cx) { connect_session(v, cx, first); });
    // The && keeps a failure of the first wait, which would otherwise be hidden by a later
    // success.
    attached = attached && f.tick_until(w->view, [&](const KorvoView& v) {
      return v.session_attached && v.session_name == first;
    });
  }
  // The menu's stop or delete button of `name`, then its confirmation.
  void confirm(const std::string& name, bool deleted) {
    view().overlays.session_menu_open = true;
    // Each click needs a redraw before it, so that the button it names has been laid out: first
    // the menu, then the confirmation.
    w->redraw();
    w->window.click(std::string("korvo-menu-session-") + (deleted ? "delete-" : "stop-") + name);
    w->redraw();
    w->window.click("korvo-menu-session-confirm-" + name);
    w->redraw();
  }
  // The first running session other than `name`, in list order.
  std::string other_than(const std::string& name) {
    // Mirrors the choice confirm_session_command makes, so the tests can tell in advance where the
    // window will go.
    for (const auto& info : view().core.session_infos) {
      if (info.running && info.name != name) return info.name;
    }
    return "";
  }
  bool busy(const std::string& name) { return view().core.starting_sessions.contains(name); }
  bool serving(const std::string& name) {
    // The fake's pid file stands for a running server.
    return std::filesystem::exists(f.session_dir(name) / "fake-dasko.pid");
  }
  bool toasted(std::string_view part) {
    return std::ranges::any_of(view().toasts.entries(), [&](const auto& t) {
      return t.message.find(part) != std::string::npos;
    });
  }
  KorvoView& view() { return *w->view; }
  std::string toasts() {
    std::string all;
    for (const auto& t : view().toasts.entries()) all += t.message + "\n";
    return all;
  }

  // The order of these members matters. `bin` is built after `f`, so its DASKO_BIN outlasts the
  // clearing, and `w` is destroyed first, while the fixture and the environment are still there.
  AttachFixture f;  // which clears DASKO_BIN
  korvo_testing::ScopedEnv bin;
  std::unique_ptr<RootWindow> w;
  bool attached = false;
};

TEST(SessionCommands, StoppingTheWindowsSessionMovesTheWindowFirst) {
  ServedWindow s({"a", "b", "c"});
  ASSERT_TRUE(s.attached);
  // Taken before the stop, while the list still shows what the command will choose from.
  const std::string other = s.other_than("a");
  s.confirm("a", false);
  EXPECT_TRUE(s.busy("a"));
  EXPECT_TRUE(s.serving("a")) << "not before the window has left it";
  ASSERT_TRUE(s.f.tick_until(s.w->view, [](const KorvoView& v) {
    return has_toast(v, "stopped a");
  })) << s.toasts();
  EXPECT_EQ(s.view().session_name.value_or("default"), other) << "the first other running one";
  EXPECT_FALSE(s.serving("a"));
  // A session that was not asked to stop keeps running.
  EXPECT_TRUE(s.serving("c"));
  EXPECT_FALSE(s.busy("a"));
}

TEST(SessionCommands, AMoveThatFailsOrLosesToANewerAttachStopsNothing) {
  // Both ways for an awaited attach to end with `moved` false: its connection fails, or its number
  // is no longer the latest.
  for (const bool newer : {false, true}) {
    SCOPED_TRACE(newer ? "a newer attach" : "the other session gone");
    // The failing case runs without a command line, so the attach can't bring the stopped server
    // back.
    ServedWindow s({"a", "b", "c"}, /*commands=*/newer);
    ASSERT_TRUE(s.attached);
    // The window's list was read earlier and can still show this session as running, so the
    // command picks it and the attach fails.
    if (!newer) s.f.stop_server(s.other_than("a"));
    s.confirm("a", false);
    if (newer) {
      // This takes a higher attempt number, so the outcome that the stop waits for is dropped when
      // it arrives.
      s.w->view.update([](KorvoView& v, korvo_ui::Context& cx) { connect_session(v, cx, "c"); });
    }
    // The busy mark goes once start_stop_after_attach has handled the ended attach.
    ASSERT_TRUE(s.f.tick_until(
        s.w->view, [](const KorvoView& v) { return !v.core.starting_sessions.contains("a"); }));
    // Leaves time for a stop command started by mistake to take effect.
    s.f.tick_for(s.w->view, 300ms);
    EXPECT_EQ(s.view().session_name, newer ? "c" : "a");
    EXPECT_TRUE(s.serving("a"));
    EXPECT_FALSE(s.toasted("stop")) << s.toasts();
  }
}

TEST(SessionCommands, TheOnlyRunningSessionIsNotStopped) {
  ServedWindow s({"a"});
  ASSERT_TRUE(s.attached);
  // Marks "default" as not running although its fake is serving: the choice rests on this list,
  // and no other entry qualifies.
  s.view().core.session_infos = {{"a", true}, {"default", false}};
  s.w->view.update([](KorvoView& v, korvo_ui::Context& cx) {
    confirm_session_command(v, cx, "a", false);  // the menu offers no stop of it
  });
  EXPECT_TRUE(has_toast(s.view(), "a is the only running session"));
  // The name was inserted before the search for another session, so the refusal has to take it out
  // again.
  EXPECT_FALSE(s.busy("a"));
  s.f.tick_for(s.w->view, 300ms);
  EXPECT_TRUE(s.serving("a"));
}

TEST(SessionCommands, ADeleteRunsOnceAndABusySessionTakesNoStart) {
  ServedWindow s({"a"});
  ASSERT_TRUE(s.attached);
  // Gives the delete a real directory to remove; no server was started for "old".
  std::filesystem::create_directories(s.f.session_dir("old"));
  s.view().core.session_infos = {{"a", true}, {"default", true}, {"old", false}};
  // A delete goes straight to its command, with no attach to wait for.
  s.confirm("old", true);
  ASSERT_TRUE(s.busy("old"));
  // Compared after the refused start, which would otherwise have changed the text.
  const std::string status = s.view().status_text;
  s.w->view.update([](KorvoView& v, korvo_ui::Context& cx) { spawn_session_start(v, cx, "old"); });
  EXPECT_EQ(s.view().status_text, status) << "a start of a busy session does nothing";
  // The second request finds "old" already in starting_sessions and returns before it spawns
  // anything.
  s.w->view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { confirm_session_command(v, cx, "old", true); });
  ASSERT_TRUE(s.f.tick_until(s.w->view, [](const KorvoView& v) {
    return has_toast(v, "deleted old");
  })) << s.toasts();
  // Lets a second delete, had one been started, finish and report before the toasts are searched.
  s.f.tick_for(s.w->view, 300ms);
  EXPECT_FALSE(std::filesystem::exists(s.f.session_dir("old")));
  EXPECT_FALSE(s.busy("old"));
  for (const auto& t : s.view().toasts.entries()) {
    EXPECT_EQ(t.message.find("couldn't delete"), std::string::npos)
        << "deleted once: " << t.message;
  }
}

}  // namespace
}  // namespace korvo::gui
