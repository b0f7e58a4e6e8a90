/*
 * Tests sending a prompt from the home composer, from the refusals that stop it early to a full
 * start against a fake daemon, and the confirmed removal of a worktree. The plain window covers
 * what needs no daemon; the served window scripts the daemon's replies, waits for the session and
 * reads the requests back from its log. The composer has to be opened with its agents before a
 * prompt is set and sent. Sending goes on in the background, so those tests tick the window until
 * the sending flag drops and then check the log, the notice and the toasts.
 */
#include "korvo/gui/window/home_prompt.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "korvo/gui/home/choices.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/jobs/workspace_messages.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/dialogs.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/home_test_support.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/page_router.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_client::agents::AgentConfig;
using korvo_client::agents::ModelChoice;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::AttachFixture;
using testing::has_toast;
using testing::home_key;
using testing::home_workspace;
using testing::RootWindow;
using testing::ShellFixture;

// Each model uses one text as both label and model, so a test can look for the same word in the
// picker and in the request.
AgentConfig agent(std::string kind, std::string label, std::vector<std::string> models = {}) {
  AgentConfig c;
  c.kind = std::move(kind);
  c.label = std::move(label);
  for (auto& m : models) {
    ModelChoice choice;
    choice.label = m;
    choice.model = m;
    c.models.push_back(std::move(choice));
  }
  return c;
}

// The composer open on this computer with `configs` as its machine's agents.
void open_with(KorvoView& v, std::vector<AgentConfig> configs) {
  HomeState& home = v.pages.home;
  home.open = home.active = true;
  // The cache gets a copy before the next line moves the list away; in the other order it would be
  // left with a moved-from one.
  home.agent_choices.cache["local"] = configs;
  home.agent_choices.configs = std::move(configs);
  home.agent_choices.configs_key = "local";
  // The old signature is dropped because the lists it stood for have just been replaced, and the
  // refresh below must work from the new ones.
  home.signature.clear();
  refresh_home_choices(v);
}

void set_prompt(KorvoView& v, std::string_view text) {
  v.fields.home_prompt.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
}

void press(korvo_ui::Entity<KorvoView>& view, const korvo_ui::KeyDownEvent& e) {
  // Goes through the key handler and not straight to the send, so the shortcut itself is tested.
  // The neighbours are dereferenced, so the composer must be open by then.
  view.update(
      [&](KorvoView& v, korvo_ui::Context& cx) { home_key_down(v, e, cx, *home_neighbours(v)); });
}

// HOME is a folder of the test's own, so that this computer's agent discovery finds none.
struct HomeWindow {
  TempDir home_dir;
  // HOME has to change before the fixture and the window are built, and it is put back after they
  // are gone, since members are destroyed in reverse order.
  ScopedEnv home_env{{{"HOME", home_dir.path().string()}}};
  ShellFixture f;
  RootWindow w{f, QSizeF(1200, 800)};
};

TEST(SendHomePrompt, RefusalsOnlySetTheStatusLine) {
  HomeWindow h;
  KorvoView& v = *h.w.view;
  korvo_client::machines::MachineInfo box;
  box.id = "box";  // saved without an SSH profile: no control connection
  const struct {
    const char* name;
    std::string prompt;
    std::vector<AgentConfig> configs;
    bool on_box;
    std::string notice;
  } kCases[] = {
      {"blank", " \n\t ", {agent("claude", "Claude")}, false, "Write a prompt to send."},
      {"no agent", "fix it", {}, false, "Pick an installed agent."},
      {"no control", "fix it", {agent("pi", "Pi")}, true, "No control connection for `w`."},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // All cases share one window, so each sets the machine, endpoint and screen afresh. Otherwise
    // the remote box or its workspace could leak into a case added after it.
    v.machines = c.on_box ? std::vector{box} : std::vector<korvo_client::machines::MachineInfo>{};
    v.current_machine = c.on_box ? std::optional(box) : std::nullopt;
    v.endpoint = c.on_box ? std::optional<std::string>("box") : std::nullopt;
    v.screen.emplace();
    if (c.on_box) v.screen->workspaces = {home_workspace("w", "/srv/w")};
    open_with(v, c.configs);
    set_prompt(v, c.prompt);
    h.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { send_home_prompt(v, cx); });
    EXPECT_EQ(v.pages.home.notice, c.notice);
    EXPECT_FALSE(v.pages.home.sending);
    // The notice alone would not show that no work began, so the channel on which a start reports
    // is checked to be empty as well.
    EXPECT_FALSE(v.results->workspace_start.rx.try_recv()) << "nothing started";
  }
}

TEST(SendHomePrompt, AWorkerThatCannotStartLeavesTheFlagClear) {
  HomeWindow h;
  open_with(*h.w.view, {agent("claude", "Claude")});
  set_prompt(*h.w.view, "go");
  // Refuses threads from here to the end of the test, after the window is up. A flag left set on
  // this path would have no worker to clear it, and the composer would look busy for good.
  jobs::RefuseThreadsForTesting refuse;
  h.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { send_home_prompt(v, cx); });
  EXPECT_FALSE(h.w.view->pages.home.sending);
  EXPECT_EQ(h.w.view->pages.home.notice, "couldn't start the agent: failed to spawn thread");
}

// A window attached to the fake daemon's default session, whose API answers `replies` and every
// other request with an empty result.
struct ServedWindow {
  // The window is built from what `serving` returns, so the script is in place and the server is
  // running before the window exists. This relies on `f` being declared before `w`.
  explicit ServedWindow(std::string_view replies) : w(serving(f, replies), QSizeF(1200, 800)) {
    // The outcome is stored because a gtest ASSERT cannot be used in a constructor; each test
    // asserts it first.
    attached = f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; });
  }
  static ShellFixture& serving(AttachFixture& f, std::string_view replies) {
    // The replies go in as raw JSON, an object from method to answer, so "{}" means no special
    // replies. Doubled braces are fmt's escape for single ones.
    f.script(fmt::format(
        R"({{"steps": [{{"frame": {{}}}}], "api": {{"default": {{"result": {{}}}}, "replies": {}}}}})",
        replies));
    f.start_server("default");
    return f.shell();
  }
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const std::string& line : f.log_lines_containing("\"method\":\"")) {
      // The search text is 10 characters long, so `at` is where the method's name begins, and the
      // name runs to the next quote: "method":"pane.focus" gives pane.focus.
      const auto at = line.find("\"method\":\"") + 10;
      out.push_back(line.substr(at, line.find('"', at) - at));
    }
    return out;
  }
  // True once nothing is being sent, after a failure as well as a success, so the caller still has
  // to check which it was.
  bool sent() {
    return f.tick_until(w.view, [](const KorvoView& v) { return !v.pages.home.sending; });
  }

  TempDir home_dir;
  ScopedEnv home_env{{{"HOME", home_dir.path().string()}}};
  AttachFixture f;
  RootWindow w;
  bool attached = false;
};

// Whether `wanted` occurs in `methods` in its order (the window's own reads come between).
bool in_order(const std::vector<std::string>& methods, const std::vector<std::string>& wanted) {
  // Takes one pass and moves on by one at each match. For a, c wanted in a, b, c, `next` goes 1,
  // 1, 2 and the answer is yes; for c, a wanted it stops at 1.
  std::size_t next = 0;
  for (const auto& m : methods) {
    if (next < wanted.size() && m == wanted[next]) ++next;
  }
  return next == wanted.size();
}

TEST(SendHomePrompt, WithoutAWorkspaceANewRepositoryUnderSessionsRunsThePreferredAgent) {
  ServedWindow s(R"({"pane.current": {"result": {"pane": "%7"}}})");
  ASSERT_TRUE(s.attached);
  KorvoView& v = *s.w.view;
  const auto sessions = s.f.shell().config_dir() / "sessions";
  // One name is taken by a folder and another by a running agent; the name picked for the new
  // session must differ from both.
  std::filesystem::create_directories(sessions / "taken-name");
  v.lists.agents = {korvo_client::control::AgentInfo{.pane = "%1", .name = "busy-agent"}};
  open_with(v, {agent("claude", "Claude", {"Opus"}), agent("pi", "Pi", {"sol"})});
  set_prompt(v, "  write the tests  ");
  // Read before the key press, to compare the request with what the pickers held at the moment of
  // sending.
  const std::vector<std::string> args = agent_launch_args(v);
  press(s.w.view, home_key("enter", "", true, true));  // Ctrl+Shift+Enter
  EXPECT_EQ(v.pages.home.notice, "starting pi…");
  press(s.w.view, home_key("enter", "", true, true));  // while it runs: nothing more starts
  ASSERT_TRUE(s.sent());

  // The workspace must be open before its pane can be asked for, and the agent must be started
  // before it can be given the prompt.
  EXPECT_TRUE(in_order(
      s.methods(), {"workspace.open", "pane.current", "agent.start", "pane.focus", "agent.prompt"}))
      << fmt::format("{}", fmt::join(s.methods(), " "));
  const auto start = s.f.log_lines_containing("\"method\":\"agent.start\"");
  ASSERT_EQ(start.size(), 1u);
  // The key with its quotes and colon is 8 characters long, so this is where the agent's name
  // begins. The size check above also shows that the second key press started nothing.
  const auto name_at = start[0].find("\"name\":\"") + 8;
  const std::string name = start[0].substr(name_at, start[0].find('"', name_at) - name_at);
  EXPECT_NE(name, "taken-name");
  EXPECT_NE(name, "busy-agent");
  EXPECT_NE(start[0].find("\"kind\":\"pi\""), std::string::npos) << start[0];
  // Builds the arguments as the compact JSON array in the log, so that their order and number are
  // compared too: a and b become "a","b". This suits arguments that need no escaping.
  std::string quoted;
  for (const auto& a : args) quoted += (quoted.empty() ? "\"" : ",\"") + a + "\"";
  EXPECT_NE(start[0].find("\"args\":[" + quoted + "]"), std::string::npos) << start[0];
  const auto open = s.f.log_lines_containing("\"method\":\"workspace.open\"");
  // The agent's name is also the name of the folder, so one word ties the agent, the workspace and
  // the repository together.
  EXPECT_NE(open.at(0).find((sessions / name).string()), std::string::npos) << open[0];
  const auto prompt = s.f.log_lines_containing("\"method\":\"agent.prompt\"");
  // The closing quote right after the last word shows that the spaces typed at the end were
  // trimmed.
  EXPECT_NE(prompt.at(0).find("write the tests\""), std::string::npos) << prompt[0];
  EXPECT_EQ(std::system(fmt::format("git -C '{}' rev-parse --git-dir >/dev/null 2>&1",
                                    (sessions / name).string())
                            .c_str()),
            0);
  EXPECT_TRUE(has_toast(v, fmt::format("started pi as {}", name)));
  EXPECT_EQ(v.pages.home.notice, "");
}

TEST(SendHomePrompt, AFailedStartKeepsTheTextAndPickersAndSaysWhy) {
  // Of all the requests, the start alone fails, so the workspace steps before it go through and
  // the error arrives midway.
  ServedWindow s(R"({"agent.start": {"error": {"code": "busy", "message": "no room"}}})");
  ASSERT_TRUE(s.attached);
  KorvoView& v = *s.w.view;
  open_with(v, {agent("claude", "Claude", {"Opus", "Sonnet"})});
  // Picks the second model, since a picker that was reset to its first entry would otherwise pass
  // unnoticed.
  v.pages.home.models.selected = 1;
  set_prompt(v, "go");
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { send_home_prompt(v, cx); });
  ASSERT_TRUE(s.sent());
  // Searching backwards from position 0 can match at the start only, so this is a prefix test. The
  // daemon's own message must follow somewhere after it.
  EXPECT_EQ(v.pages.home.notice.rfind("couldn't start the agent: ", 0), 0u) << v.pages.home.notice;
  EXPECT_NE(v.pages.home.notice.find("no room"), std::string::npos);
  EXPECT_EQ(v.fields.home_prompt->shared_text->text(), "go");
  EXPECT_EQ(*v.pages.home.models.selected_text(), "Sonnet");
}

TEST(WorkspaceResults, DeleteWorktreeAnywaySendsTheConfirmedRemoval) {
  ServedWindow s("{}");
  ASSERT_TRUE(s.attached);
  TempDir tree;  // the second pass discards the checkout's changes with git before the removal
  // Makes a real repository with one empty commit. The identity is given on the command line
  // because HOME is an empty folder here and holds no git settings.
  ASSERT_EQ(std::system(fmt::format("cd '{}' && git init -q && git -c user.name=t -c "
                                    "user.email=t@t commit -q --allow-empty -m a",
                                    tree.path().string())
                            .c_str()),
            0);
  // Posts the notice that a first removal leaves when the tree has changes, so the test begins at
  // the question without making that first attempt.
  jobs::post(
      s.w.view->results->panes.tx,
      jobs::WorktreeDeleteNotice{tree.path().string(), "tree", "tree has uncommitted changes",
                                 std::nullopt, true, "local", "w2"});
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { apply_workspace_results(v, cx); });
  ASSERT_TRUE(s.w.view->menu_prompt);
  EXPECT_EQ(s.w.view->menu_prompt->title, "Delete Worktree Anyway");
  EXPECT_EQ(s.w.view->menu_prompt->kind_index(), 14u);
  s.w.view.update([](KorvoView& v, korvo_ui::Context& cx) { submit_dialog(v, cx); });
  // Submitting the dialog only begins the removal, so the window is ticked until the request shows
  // in the daemon's log.
  ASSERT_TRUE(s.f.tick_until(s.w.view, [&](const KorvoView&) {
    return !s.f.log_lines_containing("\"method\":\"worktree.remove\"").empty();
  }));
  const auto removal = s.f.log_lines_containing("\"method\":\"worktree.remove\"")[0];
  EXPECT_NE(removal.find("\"force\":true"), std::string::npos) << removal;
}

}  // namespace
}  // namespace korvo::gui
