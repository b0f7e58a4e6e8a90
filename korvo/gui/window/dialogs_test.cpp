/*
 * Drives a real view in a test window through its dialogs, menus and shared handlers, then checks
 * toasts, view state and the requests a scripted daemon logged. AttachedWindow does the shared
 * setup: it starts the daemon, opens the window on it, and offers run() to act on the view and
 * answer() to submit the open dialog. A test that expects a request waits for it with logged(),
 * while one that expects none uses never_logged(), which lets a fixed time pass first. Tests that
 * need no daemon build a ShellFixture and a RootWindow themselves.
 */
#include "korvo/gui/window/dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/chat_page_state.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/menu_commands.h"
#include "korvo/gui/window/pane_context_menu.h"
#include "korvo/gui/window/pane_state.h"
#include "korvo/gui/window/sidebar_state.h"
#include "korvo/gui/window/tab_strip.h"
#include "korvo/gui/window/workspace_menu.h"
#include "korvo/gui/window/root_services.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/shared_handlers.h"
#include "korvo_client/machines.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_client::control::AgentInfo;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using testing::AttachFixture;
using testing::has_toast;
using testing::RootWindow;

// Counts copies of the whole string, not bytes: repeat("é", 41) is 41 characters but 82 bytes in
// UTF-8.
std::string repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// A window attached to the fake daemon's default session, answering `replies` (an object of
// method → reply) and every other request with an empty result, besides the one empty frame.
struct AttachedWindow {
  // serving() runs while `w` is being initialised, so the daemon is already up when the window
  // opens. The wait can time out, which leaves `attached` false, so a test that depends on the
  // session asserts it first.
  explicit AttachedWindow(std::string_view replies = "{}")
      : w(serving(f, replies), QSizeF(1200, 800)) {
    // The view gets the fixture's desktop, where tests later read the opened addresses and the
    // clipboard.
    w.view->desktop = f.desktop;
    attached = f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; });
  }
  // Types `text` into the open dialog and presses Enter.
  void answer(std::string_view text) {
    // The text is set and submitted within one update of the view, so nothing else can change the
    // field between the two steps.
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      v.fields.dialog.update(
          [&](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
      submit_dialog(v, cx);
    });
  }
  template <class F>
  void run(F f) {
    w.view.update(f);
  }
  // Waits for the daemon to log a request line containing `part`.
  bool logged(std::string_view part) {
    // The log is read again on each check, and the result is false if no matching line appears
    // within five seconds.
    return f.tick_until(w.view, [&](const KorvoView&) {
      return !f.log_lines_containing(part).empty();
    }, std::chrono::seconds(5));
  }
  // Gives workers time to report, then tells whether a line with `part` was ever logged.
  bool never_logged(std::string_view part) {
    // The condition is never true, so this runs for the full 300 ms. The search then covers the
    // whole log, including lines from earlier steps of the test, so `part` must not match a
    // request the test has already caused.
    f.tick_until(w.view, [](const KorvoView&) { return false; }, std::chrono::milliseconds(300));
    return f.log_lines_containing(part).empty();
  }

  // The fixture's shell once its daemon runs, so that the window attaches as it opens.
  static testing::ShellFixture& serving(AttachFixture& f, std::string_view replies) {
    // `replies` is pasted in as raw JSON and must be a complete object. The closing braces end
    // "api" and the whole script.
    f.script(std::string(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}},)") +
             R"( "replies": )" + std::string(replies) + "}}");
    f.start_server("default");
    return f.shell();
  }

  // The order of these members matters: `w` is built from `f`, and members are destroyed in
  // reverse, so the window goes before the fixture it uses.
  AttachFixture f;
  RootWindow w;
  bool attached = false;
};

TEST(SubmitDialog, ChecksComeFirstAndCountCharactersNotBytes) {
  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  const WorkspaceTarget work{"local", "w1", "app", "/srv/app", "main", 1};

  a.run([&](KorvoView& v, korvo_ui::Context& cx) { begin_rename_workspace(v, cx, work); });
  ASSERT_TRUE(a.w.view->menu_prompt);
  EXPECT_EQ(a.w.view->fields.dialog->shared_text->text(), "app") << "starts from the name";
  // One character over the cap of 40. The check runs before anything is sent, and the log is
  // searched for this name further down.
  a.answer(repeat("é", 41));
  EXPECT_FALSE(a.w.view->menu_prompt) << "a failed check closes the dialog too";
  EXPECT_TRUE(has_toast(*a.w.view, "workspace names are capped at 40 characters"));

  a.run([&](KorvoView& v, korvo_ui::Context& cx) { begin_rename_workspace(v, cx, work); });
  // With the spaces this is 44 characters and 84 bytes, so it passes only if the name is trimmed
  // first and then counted in characters.
  a.answer("  " + repeat("é", 40) + "  ");
  EXPECT_TRUE(a.logged("\"method\":\"workspace.rename\""));
  // The toast carries the trimmed name, without the two spaces on either side.
  EXPECT_TRUE(a.f.tick_until(a.w.view, [&](const KorvoView& v) {
    return has_toast(v, "renamed to " + repeat("é", 40));
  }));
  EXPECT_EQ(a.f.log_lines_containing(repeat("é", 41)).size(), 0u) << "the long name never went";

  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_new_worktree(v, cx, {"local", 1}); });
  EXPECT_FALSE(a.w.view->fields.dialog->shared_text->text().empty()) << "a generated branch";
  // Spaces alone trim to an empty branch name, which is refused even though the field started with
  // a generated one.
  a.answer("   ");
  EXPECT_TRUE(has_toast(*a.w.view, "a branch name is required"));
  EXPECT_TRUE(a.never_logged("worktree.create"));
}

TEST(SubmitDialog, ASessionLabelOfSpacesRemovesTheLabel) {
  AttachedWindow a;
  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    // The label is put in the view's settings directly, so the dialog has an existing value to
    // start from.
    v.settings.session_labels["work"] = "Client work";
    begin_rename_session(v, cx, "work");
  });
  EXPECT_EQ(a.w.view->fields.dialog->shared_text->text(), "Client work");
  // Four spaces trim to nothing, and the entry is then erased rather than kept with an empty
  // label. Both the view's own settings and the shared ones must lose it.
  a.answer("    ");
  EXPECT_FALSE(a.w.view->settings.session_labels.contains("work"));
  EXPECT_FALSE(a.w.view->shared_settings.get().session_labels.contains("work")) << "saved";
  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_rename_session(v, cx, "work"); });
  // The cap is 40 here too, so 41 plain letters are one too many.
  a.answer(repeat("x", 41));
  EXPECT_TRUE(has_toast(*a.w.view, "session labels are capped at 40 characters"));
}

TEST(SubmitDialog, AnEmptyTabNameIsAcceptedAndAnUnknownTabOpensNothing) {
  AttachedWindow a;
  korvo_client::control::Tab tab;
  tab.index = 2;
  tab.tab_id = "t2";
  tab.name = "build";
  a.w.view->lists.tabs = {tab};
  // The argument is a tab's index, not its place in the list. The only tab has index 2, so 9 finds
  // nothing and no prompt opens.
  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_rename_tab(v, cx, 9); });
  EXPECT_FALSE(a.w.view->menu_prompt);
  a.run([](KorvoView& v, korvo_ui::Context& cx) { begin_rename_tab(v, cx, 2); });
  EXPECT_EQ(a.w.view->fields.dialog->shared_text->text(), "build");
  // Unlike a branch name, an empty tab name is a valid answer.
  a.answer("");
  // The name in the view's list has already changed when answer() returns; the request is waited
  // for only afterwards.
  EXPECT_EQ(a.w.view->lists.tabs[0].name, "") << "the tab shows its directory again";
  EXPECT_TRUE(a.logged("\"method\":\"tab.rename\""));
}

TEST(SubmitDialog, MoveToTabTakesOnlyTabNumbers) {
  // The move asks the daemon for the current pane, so the script needs a real reply here; the
  // default empty result names no pane.
  AttachedWindow a(R"({"pane.current": {"result": {"pane": "%4"}}})");
  ASSERT_TRUE(a.attached);
  // A sign without digits is refused, and so is 70000, which is all digits but larger than 16 bits
  // can hold (65535).
  for (const char* bad : {"0", "-1", "+", "abc", "70000"}) {
    SCOPED_TRACE(bad);
    // Each round expects the same text, so the toasts start afresh; otherwise the first round's
    // toast would satisfy the later ones.
    a.w.view->toasts = Toasts(a.w.window.app().now());
    a.run([](KorvoView& v, korvo_ui::Context& cx) {
      run_menu_command(v, cx, PaneTarget{}, {MenuCommand::MoveToTab});
    });
    ASSERT_TRUE(a.w.view->menu_prompt);
    a.answer(bad);
    EXPECT_TRUE(has_toast(*a.w.view, "a tab number starts at 1"));
  }
  EXPECT_TRUE(a.never_logged("pane.move"));

  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, PaneTarget{}, {MenuCommand::MoveToTab});
  });
  // A leading plus is accepted when digits follow: "+3" is sent as the number 3, while "+" alone
  // was refused above.
  a.answer("+3");
  ASSERT_TRUE(a.logged("\"method\":\"pane.move\""));
  const auto current = a.f.log_lines_containing("\"method\":\"pane.current\"");
  ASSERT_FALSE(current.empty()) << "the focused pane is asked for first";
  EXPECT_NE(a.f.log_lines_containing("\"method\":\"pane.move\"")[0].find("\"tab\":3"),
            std::string::npos);
  EXPECT_TRUE(a.f.tick_until(a.w.view, [](const KorvoView& v) { return has_toast(v, "moved to tab 3"); }));

  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, PaneTarget{}, {MenuCommand::MoveToTab});
  });
  // An empty answer is not an error here: it moves the pane to a new tab.
  a.answer("");
  EXPECT_TRUE(a.f.tick_until(a.w.view,
                             [](const KorvoView& v) { return has_toast(v, "moved to a new tab"); }));
}

TEST(SubmitDialog, GoToLineWantsALineNumber) {
  AttachedWindow a;
  a.w.view->fields.editor.update([](text_input::TextInput& t, korvo_ui::Context& cx) {
    t.set_text("one\ntwo\nthree\n", cx);
  });
  // Lines count from 1, so 0 is refused, and ":5" gives a column without a line.
  for (const char* bad : {"0", ":5", "x"}) {
    SCOPED_TRACE(bad);
    a.run([](KorvoView& v, korvo_ui::Context& cx) { open_dialog(v, cx, GoToLine{}, "Go to Line", "", ""); });
    a.answer(bad);
    EXPECT_TRUE(has_toast(*a.w.view, "Type a line number, such as 12 or 12:5"));
  }
  a.run([](KorvoView& v, korvo_ui::Context& cx) { open_dialog(v, cx, GoToLine{}, "Go to Line", "", ""); });
  // Spaces around the colon are allowed.
  a.answer("2 : 2");
  EXPECT_EQ(a.w.view->fields.editor->shared_text->head(), 6u) << "two letters into line 2";
  EXPECT_TRUE(a.w.view->overlays.right_sidebar_focused);
}

// A repository with a worktree, and an agent of another workspace working inside it through a
// symbolic link.
TEST(DeleteWorktree, APaneInsideBlocksItAndOtherwiseTheFirstPassIsSent) {
  // The test builds a real repository, so it is skipped on a computer without git.
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no git";
  TempDir dir;
  const auto repo = dir.path() / "repo";
  const auto tree = dir.path() / "tree";
  // The empty commit gives the new branch something to start from, and the identity is passed on
  // the command line so that the test does not depend on the user's git settings.
  const std::string setup = "git init -q " + repo.string() + " && cd " + repo.string() +
                            " && git -c user.name=t -c user.email=t@t commit -q --allow-empty -m a"
                            " && git worktree add -q " + tree.string() + " -b feature";
  ASSERT_EQ(std::system(setup.c_str()), 0);
  std::filesystem::create_directories(tree / "src");
  // The link's own path lies beside the worktree, not below it, so only resolving it shows that an
  // agent there is inside.
  std::filesystem::create_directory_symlink(tree / "src", dir.path() / "link");

  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  const WorkspaceTarget workspace{"local", "w2", "feature", tree.string(), "feature", 2};
  // No worktree finding is stored for this workspace yet, so the command only shows a toast and
  // opens no prompt.
  a.run([&](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, workspace, {MenuCommand::DeleteWorktree});
  });
  EXPECT_TRUE(has_toast(*a.w.view, "worktree status is still being checked"));
  EXPECT_FALSE(a.w.view->menu_prompt);

  // The stored path ends in a slash on purpose: the comparison must work without it.
  a.w.view->worktree_status[{"local", "w2"}] = tree.string() + "/";
  AgentInfo other{.pane = "%9", .agent = "claude", .name = "reviewer", .workspace_id = "w1",
                  .cwd = (dir.path() / "link").string()};
  AgentInfo own{.pane = "%2", .agent = "claude", .name = "builder", .workspace_id = "w2",
                .cwd = tree.string()};
  // The workspace's own agent comes first and sits in the worktree itself, so naming "reviewer"
  // shows that agents are skipped by workspace id and not by folder.
  a.w.view->lists.agents = {own, other};
  a.w.view->lists.agents_received = true;
  a.run([&](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, workspace, {MenuCommand::DeleteWorktree});
  });
  ASSERT_TRUE(a.w.view->menu_prompt);
  // The conflict is looked for when the prompt is confirmed, not when it opens: the prompt
  // appeared although "reviewer" was already listed.
  a.answer("");
  EXPECT_TRUE(has_toast(*a.w.view,
                        "close reviewer first \xE2\x80\x94 it uses files inside this worktree"));

  // With only the workspace's own agent left, nothing blocks the deletion.
  a.w.view->lists.agents = {own};
  a.run([&](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, workspace, {MenuCommand::DeleteWorktree});
  });
  a.answer("");
  EXPECT_EQ(a.w.view->status_text, "deleting worktree feature…");
  ASSERT_TRUE(a.logged("\"method\":\"worktree.remove\""));
  // The first request must not force the removal.
  EXPECT_NE(a.f.log_lines_containing("\"method\":\"worktree.remove\"")[0].find("\"force\":false"),
            std::string::npos);
}

TEST(MenuCommands, TheBrowserTabOpensOnlyWebPagesAndCopiesItsAddress) {
  AttachedWindow a;
  auto pick = [&](std::string url, MenuCommand command) {
    a.run([&](KorvoView& v, korvo_ui::Context& cx) {
      run_menu_command(v, cx, BrowserTabTarget{std::move(url)}, {command});
    });
  };
  // A file address is refused with a toast and must not reach the desktop, whose list of opened
  // addresses stays empty.
  pick("file:///etc/passwd", MenuCommand::OpenInDefaultBrowser);
  EXPECT_TRUE(has_toast(*a.w.view, "Only web pages open in the default browser"));
  EXPECT_TRUE(a.f.desktop->urls.empty());
  pick("https://example.com/", MenuCommand::OpenInDefaultBrowser);
  EXPECT_EQ(a.f.desktop->urls, std::vector<std::string>{"https://example.com/"});
  // Copying goes to the clipboard list, so it does not disturb the opened addresses checked above.
  pick("https://example.com/a", MenuCommand::CopyUrl);
  EXPECT_EQ(a.f.desktop->clipboard, std::vector<std::string>{"https://example.com/a"});
  EXPECT_TRUE(has_toast(*a.w.view, "Copied the address"));
}

TEST(MenuCommands, APickedEntryRunsOnTheMenusTargetAndTheMenuClosesAfter) {
  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  a.run([](KorvoView& v, korvo_ui::Context& cx) {
    run_menu_command(v, cx, StatusFilterTarget{}, {MenuCommand::Done});
  });
  EXPECT_EQ(a.w.view->sidebar.agents_status_filter, "done");

  // Opening the menu only records a request in the fixture's menus; nothing runs until pick()
  // chooses an entry.
  a.run([](KorvoView& v, korvo_ui::Context& cx) { open_pane_context_menu(v, false, cx); });
  ASSERT_EQ(a.f.menus->requests.size(), 1u);
  EXPECT_EQ(a.f.menus->requests[0].target, MenuTarget(PaneTarget{false, false}));
  EXPECT_TRUE(a.w.view->overlays.context_menu_open) << "the panes leave the pointer to the menu";
  // Picking runs the command on the recorded target, and by the time it returns the menu's open
  // flag and its handle are both cleared.
  ASSERT_TRUE(a.f.menus->pick(MenuCommand::SplitRight));
  EXPECT_FALSE(a.w.view->overlays.context_menu_open);
  EXPECT_FALSE(a.w.view->open_menu);
  ASSERT_TRUE(a.logged("\"method\":\"pane.split\""));
  EXPECT_NE(a.f.log_lines_containing("\"method\":\"pane.split\"")[0].find("\"direction\":\"right\""),
            std::string::npos);

  // With the tasks page open the split only rearranges the window.
  a.w.view->page_flags.tasks_open = true;
  // Asking for the split already in place removes it, and asking for the other one replaces it:
  // SplitRight turns SideBySide into None but Stacked into SideBySide.
  const struct {
    SplitAxis from;
    MenuCommand command;
    SplitAxis to;
  } kSplits[] = {
      {SplitAxis::None, MenuCommand::SplitRight, SplitAxis::SideBySide},
      {SplitAxis::SideBySide, MenuCommand::SplitRight, SplitAxis::None},
      {SplitAxis::Stacked, MenuCommand::SplitRight, SplitAxis::SideBySide},
      {SplitAxis::None, MenuCommand::SplitDown, SplitAxis::Stacked},
      {SplitAxis::SideBySide, MenuCommand::SplitDown, SplitAxis::Stacked},
      {SplitAxis::Stacked, MenuCommand::SplitDown, SplitAxis::None},
  };
  for (const auto& c : kSplits) {
    // The starting axis is set directly, so no case depends on the result of the one before.
    a.w.view->split_axis = c.from;
    a.run([&](KorvoView& v, korvo_ui::Context& cx) {
      run_menu_command(v, cx, PaneTarget{}, {c.command});
    });
    EXPECT_EQ(a.w.view->split_axis, c.to);
  }
  // The single line comes from the menu pick above; the six cases here must add none.
  EXPECT_EQ(a.f.log_lines_containing("\"method\":\"pane.split\"").size(), 1u);
}

TEST(MenuCommands, ALateWorktreeFindingAddsDeleteToTheOpenMenuOnly) {
  AttachedWindow a;
  const WorkspaceTarget work{"local", "w1", "app", "/srv/app", "main", 1};
  // The menu opens before anything is known about the worktree, so it starts without the delete
  // entry.
  a.run([&](KorvoView& v, korvo_ui::Context& cx) { open_workspace_menu(v, cx, work); });
  a.run([](KorvoView& v, korvo_ui::Context&) {
    store_worktree_lookup(v, {"local", "w9"}, "/srv/other");
  });
  EXPECT_TRUE(a.f.menus->inserted.empty()) << "another workspace's finding";
  // This finding matches the open menu's endpoint and workspace id, so exactly one entry is
  // inserted, and its target now has in_worktree set.
  a.run([](KorvoView& v, korvo_ui::Context&) {
    store_worktree_lookup(v, {"local", "w1"}, "/srv/app");
  });
  ASSERT_EQ(a.f.menus->inserted.size(), 1u);
  EXPECT_EQ(a.f.menus->inserted[0].second, MenuCommand::DeleteWorktree);
  EXPECT_TRUE(a.f.menus->inserted[0].first.in_worktree);
}

TEST(SharedHandlers, FocusTabTwoNeedsATabNumberedTwo) {
  AttachedWindow a;
  ASSERT_TRUE(a.attached);
  std::vector<korvo_client::control::Tab> tabs(2);
  tabs[0].index = 1;
  tabs[0].tab_id = "a";
  // The second tab in the list has index 3, so a handler that went by position would wrongly focus
  // it.
  tabs[1].index = 3;
  tabs[1].tab_id = "c";
  a.w.view->lists.tabs = tabs;
  a.run([](KorvoView& v, korvo_ui::Context& cx) { on_focus_tab_2(v, cx); });
  EXPECT_FALSE(a.w.view->tab_strip.pending_tab_focus);
  EXPECT_TRUE(a.never_logged("tab.focus"));
}

// Removing chat contacts, recorded.
class RecordingChat final : public Chat {
 public:
  void start_worker(const settings::Settings&) override {}
  std::shared_ptr<const ChatSocial> snapshot() override { return nullptr; }
  void remove_contact(const std::string& id) override { removed.push_back(id); }
  std::vector<std::string> removed;
};

TEST(SharedHandlers, AContactGoesOnTheSecondPressOnItAndHandlersOutliveNoWindow) {
  auto chat = std::make_shared<RecordingChat>();
  testing::ShellFixture f([&](AppPorts& ports) { ports.chat = chat; });
  // Held by pointer so that the test can close the window halfway through, while the handlers made
  // from it live on.
  auto w = std::make_unique<RootWindow>(f, QSizeF(800, 600));
  korvo_ui::TestWindow events(f.ui(), QSizeF(10, 10));  // outlives the window under test
  // The click's context comes from the second window, so a handler can still be called after its
  // own window is gone.
  auto press = [&](const ClickHandler& h) {
    korvo_ui::ClickEvent e;
    korvo_ui::EventContext ecx(events.window(), korvo_ui::DispatchPhase::Bubble);
    h(e, ecx);
  };
  const auto a = on_chat_contact_remove(w->view->self, "A");
  const auto b = on_chat_contact_remove(w->view->self, "B");
  // Only one contact is armed at a time. The press on A arms A, the first press on B arms B
  // instead, and the second press on B removes it, so A stays.
  press(a);
  press(b);
  press(b);
  EXPECT_EQ(chat->removed, std::vector<std::string>{"B"});
  EXPECT_FALSE(w->view->pages.chat.armed_contact) << "disarmed after the removal";

  const auto sidebar = on_toggle_sidebar(w->view->self);
  w.reset();  // the window closes; its listeners may still fire
  // Both handlers must do nothing once their view is gone: neither may crash, and the list of
  // removed contacts still holds the single B.
  press(sidebar);
  press(a);
  EXPECT_EQ(chat->removed, std::vector<std::string>{"B"});
}

TEST(OpenFolderPicker, BrowsesWhereThePersonMostLikelyWants) {
  TempDir home;
  // The last case has a current machine that cannot be browsed, so the picker falls back to this
  // computer's home instead of staying empty.
  const struct {
    const char* name;
    std::optional<std::string> home;
    bool machine_without_ssh;
    std::string expected;
  } kCases[] = {
      {"this computer's home", home.path().string(), false, home.path().string()},
      {"no HOME", std::nullopt, false, "/"},
      {"a machine without an SSH profile", home.path().string(), true, home.path().string()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    testing::ShellFixture f;
    RootWindow w(f, QSizeF(800, 600));
    // HOME changes after the window has opened, so the expected paths also show that it is read
    // when the picker opens. A case without a value gives "/".
    ScopedEnv env({{"HOME", c.home}});
    if (c.machine_without_ssh) {
      korvo_client::machines::MachineInfo box;
      box.id = "box";
      w.view->current_machine = box;
      w.view->machines = {box};
    }
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_folder_picker(v, cx); });
    EXPECT_EQ(w.view->folder_picker->path, c.expected);
    ASSERT_TRUE(w.view->folder_picker->target);
    EXPECT_FALSE(w.view->folder_picker->target->machine) << "browses this computer";
    EXPECT_TRUE(w.view->overlays.folder_picker_open);
  }
}

TEST(OpenFolderPicker, StartsAtTheSelectedWorkspace) {
  testing::ShellFixture f;
  RootWindow w(f, QSizeF(800, 600));
  // The view starts without a screen, so one is created before its workspaces are filled in.
  w.view->screen.emplace();
  korvo_client::ShellWorkspace a, b;
  a.cwd = "/srv/a";
  b.cwd = "/srv/b";
  // The selected workspace is the second one, so taking the first entry or the home folder would
  // fail.
  b.selected = true;
  w.view->screen->workspaces = {a, b};
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_folder_picker(v, cx); });
  EXPECT_EQ(w.view->folder_picker->path, "/srv/b");
}

}  // namespace
}  // namespace korvo::gui
