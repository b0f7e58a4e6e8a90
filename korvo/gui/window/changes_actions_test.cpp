// The Changes view's commands and keys in a window whose daemon is a JSON-lines server on the
// real request socket: the note requests as the daemon receives them, the second press of a
// delete, staging in a real repository, sending to an agent, the preview's one read, and a
// refused thread.
#include "korvo/gui/window/changes_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/page_upkeep.h"
#include "korvo/gui/jobs/git_test_support.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/changes_rows.h"
#include "korvo/gui/window/changes_upkeep.h"
#include "korvo/gui/window/changes_view_state.h"
#include "korvo/gui/window/feed_lists.h"
#include "korvo/gui/window/key_routing.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/pane_state.h"
#include "korvo/gui/window/window_test_support.h"
#include "korvo_client/agent_feed.h"
#include "korvo_client/json.h"
#include "korvo_client/messages.h"
#include "korvo_client/surface.h"
#include "testing/json_line_server.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using diff_model::Layer;
using korvo_client::Json;
using korvo_testing::JsonLineServer;
using korvo_testing::Reply;
using korvo_testing::Request;
using testing::ShellFixture;

// A daemon whose change list, notes and hunks the test sets; it logs every request.
class ChangesDaemon {
 public:
  // The server gets a callback bound to `this`, and the mutex member already makes the daemon
  // impossible to copy or move, so that pointer stays good for the daemon's life. The socket's
  // folder is created while the server's argument is evaluated, before the server is constructed.
  explicit ChangesDaemon(std::filesystem::path socket)
      : server_(prepared(std::move(socket)), [this](const Request& r) { return answer(r); }) {}

  // The three values change under one lock, so no answer reads a value that is half moved in. The
  // log of requests is left as it was.
  void set(Json list, Json notes, Json hunks) {
    std::scoped_lock lock(mu_);
    list_ = std::move(list);
    notes_ = std::move(notes);
    hunks_ = std::move(hunks);
  }
  // Changes the list in the middle of a test while notes and hunks stay, so a later `diff.list`
  // can report what git has done meanwhile.
  void set_list(Json list) {
    std::scoped_lock lock(mu_);
    list_ = std::move(list);
  }
  // The params of every request of `method`, in order, with their members in the sent order.
  std::vector<Json> params_of(std::string_view method) const {
    // Reads the server's own log and none of the guarded values, so it takes no lock on `mu_`.
    std::vector<Json> out;
    for (const auto& line : server_.lines()) {
      const Json request = korvo_client::parse_json_or_discarded(line);
      if (request.is_object() && request.value("method", "") == method) {
        // A request without params still counts, as an empty object, so the size of the result is
        // the number of requests of that method.
        out.push_back(request.value("params", Json::object()));
      }
    }
    return out;
  }

 private:
  // Static because it runs while the members are still being initialised. It hands the path on
  // unchanged once its parent folder exists.
  static std::filesystem::path prepared(std::filesystem::path socket) {
    std::filesystem::create_directories(socket.parent_path());
    return socket;
  }
  // Takes the same lock as `set` and `set_list`, because a test may replace the values while the
  // server is answering. The replies come from the set values or are fixed; no request alters
  // them.
  Reply answer(const Request& r) {
    std::scoped_lock lock(mu_);
    if (r.method == "diff.list") return Reply::result(list_);
    if (r.method == "diff.note.list") return Reply::result({{"notes", notes_}});
    // The path and layer are echoed from the request, so one set of hunks serves each listed file:
    // with a.txt and b.txt listed, both get the same hunks under their own names.
    if (r.method == "diff.get") {
      return Reply::result({{"file", {{"path", r.params["path"]}, {"layer", r.params["layer"]}}},
                            {"hunks", hunks_}});
    }
    // The reply is a fixed note whatever was asked, and it isn't added to `notes_`. Tests
    // therefore check the params of the request, not a later note list.
    if (r.method == "diff.note.add") {
      return Reply::result(
          {{"note", {{"id", "new"}, {"path", "a.txt"}, {"layer", "worktree"}, {"start_line", 1}}}});
    }
    // Remove, reopen and send end here with a null result. The notes stay as set, so a note
    // removed by a test is still in the next `diff.note.list` answer.
    return Reply::result(nullptr);
  }

  mutable std::mutex mu_;
  Json list_ = Json::object();  // guarded by mu_
  Json notes_ = Json::array();  // guarded by mu_
  Json hunks_ = Json::array();  // guarded by mu_
  // Declared last, so it is built after the mutex and the values its callback reads, and destroyed
  // before them. Moving it up would let the callback meet members that aren't alive.
  JsonLineServer server_;
};

// `repo` is more than a label: the staging test passes a real repository here and expects git to
// change that one. The other tests that touch no files use the made-up `/w`.
Json files_list(std::string repo, Json files) {
  return {{"repo", std::move(repo)}, {"branch", "main"}, {"files", std::move(files)}};
}
// The status is "M" for each entry, and a rename is made by adding `old_path` to the result.
// Listing a file again with the default fingerprint presents it as the same version.
Json listed(std::string path, std::string layer, std::string fingerprint = "f1") {
  return {{"path", std::move(path)},
          {"layer", std::move(layer)},
          {"status", "M"},
          {"fingerprint", std::move(fingerprint)}};
}
// A side the line doesn't have is left out, not sent as null: a deletion carries `old_line` alone,
// a context line carries both.
Json line(std::string kind, std::optional<int> old_line, std::optional<int> new_line) {
  Json l = {{"kind", std::move(kind)}, {"text", "x"}};
  if (old_line) l["old_line"] = *old_line;
  if (new_line) l["new_line"] = *new_line;
  return l;
}
// Context lines 1 to 5, then deletions of old lines 10 to 12.
Json two_hunks() {
  // As rows this is a header, five lines, a header and four lines, eleven in all. The deletions
  // have no new number, so a note on them has to be given by old lines.
  Json first = Json::array();
  for (int n = 1; n <= 5; ++n) first.push_back(line("context", n, n));
  Json second = Json::array();
  for (int n = 10; n <= 12; ++n) second.push_back(line("deletion", n, std::nullopt));
  second.push_back(line("context", 13, 9));
  return Json::array({{{"header", "@@ -1,5 +1,5 @@"}, {"lines", first}},
                      {{"header", "@@ -10,4 +6,1 @@"}, {"lines", second}}});
}
// Path and layer are fixed, so a test that uses these notes has to list a.txt in the worktree
// layer for them to belong to a shown file.
Json a_note(std::string id, int line, std::string state = "open") {
  return {{"id", std::move(id)},
          {"path", "a.txt"},
          {"layer", "worktree"},
          {"start_line", line},
          {"state", std::move(state)}};
}

// A window with its Changes view focused, wired to a `ChangesDaemon`. Tests set the daemon's
// answers, call `load`, act through `key` or `run`, and call `settle` before they read the
// daemon's log, because the requests are made by workers.
struct ChangesWindow {
  // The daemon can be built only after the window, whose `api_socket` names the path to listen on.
  // The body then sets up what the keyboard needs to belong to the Changes tab: sidebar open, tab
  // chosen, sidebar focused, and an active tab with a folder.
  ChangesWindow() : view(f.open_window()), daemon(view->api_socket()) {
    run([](KorvoView& v, korvo_ui::Context&) {
      v.agent_feed.reset();  // its lists would replace the ones set here
      v.layout_motion.open = true;
      v.right_sidebar.tab = RightSidebarTab::Changes;
      v.overlays.right_sidebar_focused = true;
      korvo_client::control::Tab shown;
      shown.active = true;
      shown.cwd = "/w";
      v.lists.tabs = {shown};
    });
  }
  // Runs before any member is destroyed, so outstanding workers finish while the window and the
  // daemon are both still there.
  ~ChangesWindow() { settle(); }

  template <class F>
  void run(F step) {
    view.update([&](KorvoView& v, korvo_ui::Context& cx) { step(v, cx); });
  }
  // Hands the event directly to `diff_handle_key` and so skips the choice of who has the keyboard.
  // That choice has its own test, `TheKeysReachTheViewWhileItHasTheKeyboard`.
  void key(std::string name, std::string text = {}, korvo_ui::Modifiers held = {}) {
    run([&](KorvoView& v, korvo_ui::Context& cx) {
      korvo_ui::KeyDownEvent e;
      e.keystroke.key = std::move(name);
      e.keystroke.modifiers = held;
      e.text = std::move(text);
      diff_handle_key(v, e, cx);
    });
  }
  // A one-character name is also the typed text, a longer one types nothing: "c" becomes key "c"
  // with text "c", "enter" becomes key "enter" with empty text.
  void keys(const std::vector<std::string_view>& names) {
    for (auto name : names) key(std::string(name), name.size() == 1 ? std::string(name) : "");
  }
  // Sets the whole text of the field at once without key events, so spaces at either end reach the
  // save step exactly as given.
  void type_note(std::string_view text) {
    run([&](KorvoView& v, korvo_ui::Context&) {
      v.fields.change_note.update(
          [&](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
    });
  }
  // Ticks before it asks, so at least one tick runs even if the condition already holds. After
  // 1000 rounds of 5 ms, some five seconds, it records a failure that doesn't stop the test;
  // callers go on with whatever state there is.
  template <class Done>
  void tick_until(Done done) {
    for (int i = 0; i < 1000; ++i) {
      f.tick(view);
      if (done(*view)) return;
      std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the window never got there";
  }
  // Ticks until no worker of the view is outstanding.
  void settle() {
    // A status text counts as work under way: "Adding note…" stays until the action ends. An
    // action that left its status behind would make this time out, in the destructor too.
    tick_until([](KorvoView& v) {
      const auto& s = v.pages.changes.diff;
      return !s.refresh_pending && !s.fetching && !s.preview_fetching && s.status.empty();
    });
  }
  // The next upkeep fetches the list again.
  void refetch() {
    // Only clears the time of the last fetch; nothing is requested until a tick follows. Settle
    // first, as the staging test does, so that no earlier fetch is still running.
    run([](KorvoView& v, korvo_ui::Context&) { v.pages.changes.diff.last_fetch.reset(); });
  }
  // The list, its notes and the selected file's diff loaded.
  void load() {
    // Unlike `settle`, this demands that a list and a diff are present. Right after construction
    // no worker may have started yet, and `settle` could return with nothing loaded.
    tick_until([](KorvoView& v) {
      const auto& s = v.pages.changes.diff;
      return s.changes && s.loaded && !s.refresh_pending;
    });
  }
  // A live reference into the view, not a copy: what it shows can change with the next tick or
  // key.
  diff_model::DiffState& changes() { return view->pages.changes.diff; }
  std::vector<std::string> toasts() {
    std::vector<std::string> out;
    for (const auto& toast : view->toasts.entries()) out.push_back(toast.message);
    return out;
  }
  // Compares whole messages, not parts, against the toasts the view still holds. A toast from an
  // earlier step satisfies it as well, so repeated messages need another check beside it.
  bool toasted(std::string_view text) {
    const auto all = toasts();
    return std::ranges::find(all, text) != all.end();
  }

  // The order matters: the window is opened from the fixture, and the daemon takes its socket path
  // from the window. Destruction runs the other way round.
  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  ChangesDaemon daemon;
};

// Lists names in the object's own iteration order. The expected orders aren't alphabetical
// ("file", "layer", "kind"), so they also pin that parsing keeps the sent order.
std::vector<std::string> member_names(const Json& object) {
  std::vector<std::string> out;
  for (const auto& [name, value] : object.items()) out.push_back(name);
  return out;
}

TEST(ChangesActions, TheKeysReachTheViewWhileItHasTheKeyboard) {
  ChangesWindow w;
  w.run([](KorvoView& v, korvo_ui::Context&) {
    EXPECT_EQ(key_focus(key_focus_inputs(v)), KeyFocus::ChangesTab);
    // The sidebar is still open and focused here; losing the one tab with a folder is enough to
    // take the keyboard from the view.
    v.lists.tabs.clear();
    EXPECT_NE(key_focus(key_focus_inputs(v)), KeyFocus::ChangesTab) << "no folder, no changes";
  });
}

TEST(ChangesActions, ANoteIsAddedWithItsLinesAndKind) {
  const struct {
    const char* name;
    std::vector<std::string_view> keys;  // from the first line under the first header
    std::string body;
    Json sent;  // none: nothing is sent
    std::vector<std::string> order;
  } kCases[] = {
      {"a range of three lines",
       {"c", "j", "j", "enter"},
       "why",
       {{"file", "a.txt"},
        {"layer", "worktree"},
        {"kind", "question"},
        {"body", "why"},
        {"new_line", 1},
        {"end_line", 3}},
       {"file", "layer", "kind", "body", "new_line", "end_line"}},
      {"one line has no end line",
       {"c", "enter"},
       " why ",
       {{"file", "a.txt"},
        {"layer", "worktree"},
        {"kind", "question"},
        {"body", "why"},
        {"new_line", 1}},
       {"file", "layer", "kind", "body", "new_line"}},
      {"old lines 10 to 12",
       {"}", "j", "c", "j", "j", "enter"},
       "why",
       {{"file", "a.txt"},
        {"layer", "worktree"},
        {"kind", "question"},
        {"body", "why"},
        {"old_line", 10},
        {"end_line", 12}},
       {"file", "layer", "kind", "body", "old_line", "end_line"}},
      {"a body of spaces", {"c", "enter"}, "   ", nullptr, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh window per case, so the request log and the toasts start empty and the counts below
    // concern this case alone.
    ChangesWindow w;
    w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})), Json::array(),
                 two_hunks());
    w.load();
    w.keys(c.keys);
    ASSERT_TRUE(w.changes().composer.open);
    w.type_note(c.body);
    // The second "enter", now with the editor open, saves. The body is trimmed: " why " is sent as
    // "why", and "   " becomes empty and is refused.
    w.key("enter");
    if (c.sent.is_null()) {
      EXPECT_TRUE(w.toasted("A note needs some text"));
      EXPECT_TRUE(w.changes().composer.open) << "the editor stays";
      EXPECT_TRUE(w.changes().status.empty());
      // Settling before the log is read gives a request sent by mistake the time to arrive;
      // without it the empty log would prove little.
      w.settle();
      EXPECT_TRUE(w.daemon.params_of("diff.note.add").empty());
      continue;
    }
    // Has to be checked before `settle`, which returns only once the status is empty again.
    EXPECT_EQ(w.changes().status, "Adding note…");
    EXPECT_FALSE(w.changes().composer.open);
    w.settle();
    const auto sent = w.daemon.params_of("diff.note.add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], c.sent);
    EXPECT_EQ(member_names(sent[0]), c.order);
    EXPECT_TRUE(w.toasted("Note added"));
  }
}

TEST(ChangesActions, DeleteTakesASecondPressOnTheSameNoteAndXReopens) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1), a_note("B", 2), a_note("C", 3, "outdated")}),
               two_hunks());
  w.load();
  w.keys({"D", "j", "D", "D"});
  w.settle();
  const auto removed = w.daemon.params_of("diff.note.remove");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0], (Json{{"id", "B"}}));

  w.keys({"D", "k", "D"});
  EXPECT_EQ(w.daemon.params_of("diff.note.remove").size(), 1u) << "the move re-armed it";
  w.keys({"j", "j", "x"});
  w.settle();
  const auto reopened = w.daemon.params_of("diff.note.reopen");
  ASSERT_EQ(reopened.size(), 1u);
  EXPECT_EQ(reopened[0], (Json{{"id", "C"}}));
}

// `git diff --cached --name-only` in `repo`.
std::string cached_names(const std::filesystem::path& repo) {
  // Asks git itself what is staged, one path per line, independent of what the view believes. The
  // "?" for a run without a result keeps a failure apart from "", which is the expected answer
  // when nothing is staged.
  auto out = korvo_client::child_process::run(korvo_client::Command("git")
                                                  .arg("-C")
                                                  .arg(repo.string())
                                                  .arg("diff")
                                                  .arg("--cached")
                                                  .arg("--name-only"));
  return out ? out->stdout_bytes : "?";
}

TEST(ChangesActions, StagingRunsGitOnExactlyTheFilesPaths) {
  namespace gs = jobs::git_support;
  if (!gs::git_installed()) GTEST_SKIP() << "git is not installed";
  korvo_testing::TempDir dir;
  // Declared before the window and so destroyed after it; it covers the git runs that the window
  // starts as well as those of the test.
  gs::IsolatedGit isolated(dir.path());
  const auto repo = dir.path() / "repo";
  std::filesystem::create_directories(repo);
  ASSERT_TRUE(gs::git(repo, {"init", "-q"}));
  // The first name starts like an option and holds a space and a star, so it's staged properly
  // only when git gets it as one literal path. b.md is the bystander that a stray `*.md` would
  // pick up.
  for (const char* name : {"-n *.md", "b.md", "old.txt"}) {
    std::ofstream(repo / name) << "one\n";
  }
  ASSERT_TRUE(gs::git(repo, {"add", "-A"}));
  ASSERT_TRUE(gs::git(repo, {"commit", "-qm", "start"}));
  std::ofstream(repo / "-n *.md") << "two\n";
  std::ofstream(repo / "b.md") << "two\n";

  ChangesWindow w;
  w.daemon.set(files_list(repo.string(),
                          Json::array({listed("-n *.md", "worktree"), listed("b.md", "worktree")})),
               Json::array(), two_hunks());
  w.load();
  // The list that follows the stage has the file staged: the view follows it there.
  w.key("S", "S");
  EXPECT_EQ(w.changes().status, "Staging -n *.md…");
  // Replaced right after the press and before the next tick, so the list fetched after the stage
  // can already show the file under its new layer.
  w.daemon.set_list(files_list(
      repo.string(), Json::array({listed("-n *.md", "staged"), listed("b.md", "worktree")})));
  w.tick_until([](KorvoView& v) {
    return v.pages.changes.diff.selection == diff_model::LayerPath{Layer::Staged, "-n *.md"};
  });
  // b.md has been changed as well, so its absence here shows that just the selected file was
  // staged.
  EXPECT_EQ(cached_names(repo), "-n *.md\n");

  // A staged rename unstages both of its paths.
  ASSERT_TRUE(gs::git(repo, {"reset", "-q"}));
  // `git mv` stages two changes, the removal of old.txt and the addition of new.txt. Unstaging
  // new.txt alone would leave "old.txt" in the cached names, so the empty answer below needs both
  // paths.
  ASSERT_TRUE(gs::git(repo, {"mv", "old.txt", "new.txt"}));
  Json renamed = listed("new.txt", "staged");
  renamed["old_path"] = "old.txt";
  w.daemon.set_list(files_list(repo.string(), Json::array({renamed})));
  w.settle();
  w.refetch();
  w.tick_until([](KorvoView& v) {
    return v.pages.changes.diff.selection == diff_model::LayerPath{Layer::Staged, "new.txt"};
  });
  // The same key works both ways: on a worktree entry it staged, on this staged entry it unstages.
  w.key("S", "S");
  w.settle();
  EXPECT_EQ(cached_names(repo), "");

  // A machine without an SSH profile: the toast, and no git runs.
  ASSERT_TRUE(gs::git(repo, {"add", "-A"}));
  const std::string staged = cached_names(repo);
  // The endpoint is set and cleared within one update, so no tick runs with it. `staged` is taken
  // beforehand, as the comparison needs a known index and not an empty one.
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    v.endpoint = "box";
    diff_stage(v, cx, {Layer::Staged, "new.txt"}, true);
    v.endpoint.reset();
  });
  EXPECT_TRUE(w.toasted("This machine has no SSH profile to read files over"));
  EXPECT_TRUE(w.changes().status.empty());
  EXPECT_EQ(cached_names(repo), staged);
}

// Agents A (workspace x) and B (workspace y, named by its folder /srv/app/), with y active.
void two_agents(KorvoView& v) {
  korvo_client::control::AgentInfo a;
  a.pane = "%1";
  a.name = "A";
  a.workspace_id = "x";
  korvo_client::control::AgentInfo b;
  b.pane = "%2";
  b.cwd = "/srv/app/";
  b.workspace_id = "y";
  v.lists.agents = {a, b};
  korvo_client::ShellWorkspace x, y;
  x.id = "x";
  y.id = "y";
  y.active = true;
  // The workspaces need a screen to live in. One that already exists is kept, and just its
  // workspaces are replaced.
  if (!v.screen) v.screen.emplace();
  v.screen->workspaces = {x, y};
}

TEST(ChangesActions, NotesAreSentToTheChosenAgent) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1), a_note("R", 2, "resolved")}), two_hunks());
  w.load();
  w.run([](KorvoView& v, korvo_ui::Context&) { two_agents(v); });

  w.keys({"j", "j", "a", "enter"});
  EXPECT_EQ(w.changes().status, "Sending to app…");
  w.settle();
  EXPECT_TRUE(w.toasted("Sent to app"));

  // A thread's Send: that note, wherever the cursor stands.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.changes.diff.pending_send =
        diff_model::PendingSend{diff_model::SendScope::ThisNote, 0, "A"};
  });
  w.key("enter");
  w.settle();
  // This file's open notes when all are resolved: nothing goes.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    // Changes the window's copy of the notes, not the daemon's. No tick comes between this and the
    // key, so a refresh can't bring the open state back.
    for (auto& note : v.pages.changes.diff.file_notes) note.state = diff_model::NoteState::Resolved;
    v.pages.changes.diff.pending_send =
        diff_model::PendingSend{diff_model::SendScope::FileOpenNotes, 0, {}};
  });
  w.key("enter");
  EXPECT_TRUE(w.toasted("No open notes to send"));
  w.settle();

  const std::vector<Json> sent = w.daemon.params_of("diff.note.send");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0], (Json{{"to", "%2"}, {"all_open", true}}));
  EXPECT_EQ(sent[1], (Json{{"to", "%2"}, {"ids", Json::array({"A"})}}));
}

TEST(ChangesActions, APreviewIsReadOncePerVersion) {
  korvo_testing::TempDir dir;
  std::ofstream(dir.path() / "README.md") << "# Title\n\nText.\n";
  ChangesWindow w;
  w.daemon.set(files_list(dir.path().string(), Json::array({listed("README.md", "worktree")})),
               Json::array(), two_hunks());
  w.load();
  w.key("p", "p");
  w.settle();
  ASSERT_TRUE(w.changes().preview);
  ASSERT_TRUE(w.changes().preview->content);
  EXPECT_EQ(w.changes().preview->content->text, "# Title\n\nText.\n");
  EXPECT_TRUE(w.changes().preview->content->changes) << "the diff's changed lines";

  // Leaving and coming back for the same fingerprint reads nothing: a read would now fail.
  std::filesystem::remove(dir.path() / "README.md");
  w.key("p", "p");
  w.key("p", "p");
  w.settle();
  ASSERT_TRUE(w.changes().preview->content);
  EXPECT_EQ(w.changes().preview->content->text, "# Title\n\nText.\n");
}

TEST(ChangesActions, ARefusedThreadUndoesTheCommandsMarks) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree"),
                                             listed("b.txt", "worktree", "f2")})),
               Json::array({a_note("A", 1)}), two_hunks());
  w.load();
  {
    // Refuses threads until the end of this block. Both the note and the file change fall inside
    // it; the recovery after it runs with threads allowed again.
    jobs::RefuseThreadsForTesting refuse;
    w.keys({"c", "enter"});
    w.type_note("why");
    w.key("enter");
    EXPECT_TRUE(w.toasted("failed to spawn thread"));
    EXPECT_TRUE(w.changes().status.empty());
    w.key("J", "J");
    EXPECT_FALSE(w.changes().fetching) << "the diff's key is free again";
  }
  // Back on a.txt, the file that has note A, so that the two presses of "D" have something to
  // delete. A leftover status or fetch mark would keep `settle` from finishing.
  w.key("K", "K");
  w.load();
  w.keys({"D", "D"});
  w.settle();
  EXPECT_EQ(w.daemon.params_of("diff.note.remove").size(), 1u) << "the next action works";
}

}  // namespace
}  // namespace korvo::gui

namespace korvo::gui {
namespace {

TEST(ChangesRows, TheRowsCommandsReachTheWindow) {
  ChangesWindow w;
  w.daemon.set(files_list("/w", Json::array({listed("a.txt", "worktree")})),
               Json::array({a_note("A", 1)}), two_hunks());
  w.load();
  w.run([](KorvoView& v, korvo_ui::Context&) {
    // The display list is what the rows are made from, so it has to be brought up to date first.
    // The nine lines are five from the first hunk and four from the second.
    diff::keep_display_list(v.pages.changes.diff, false);
    auto rows = changes_rows(v, v.window);
    EXPECT_EQ(rows->count(), 12u) << "two headers, nine lines and the note";
  });
  const auto run_command = [&](diff::DiffCommand command) {
    w.run([&](KorvoView& v, korvo_ui::Context& cx) { run_diff_command(v, cx, command); });
  };

  // The add-note button of line 3, then Save with nothing written.
  run_command(diff::NoteStarted{{3, diff_model::NoteSide::New, false}});
  ASSERT_TRUE(w.changes().composer.open);
  EXPECT_EQ(w.changes().composer.start_line, 3u);
  run_command(diff::EditorSaved{});
  EXPECT_TRUE(w.toasted("A note needs some text"));
  EXPECT_TRUE(w.changes().composer.open) << "the editor stays";
  w.type_note("why");
  run_command(diff::EditorSaved{});
  w.settle();
  const auto added = w.daemon.params_of("diff.note.add");
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]["new_line"], 3);

  // A thread's Send, then a click on agent 1 of the send order (B first, its workspace active).
  w.run([](KorvoView& v, korvo_ui::Context&) { two_agents(v); });
  // Records a pending send for note A. The index that follows counts in the send order, B then A,
  // so 1 is A's pane %1, although A is first in `lists.agents`.
  run_command(diff::SendPressed{"A"});
  run_command(diff::AgentChosen{1});
  // The pending send is gone at once, before the daemon has answered. That is what makes the later
  // choice of agent 0 do nothing.
  EXPECT_FALSE(w.changes().pending_send);
  w.settle();
  run_command(diff::AgentChosen{0});  // after the panel closed: nothing goes
  w.settle();
  const auto sent = w.daemon.params_of("diff.note.send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (Json{{"to", "%1"}, {"ids", Json::array({"A"})}}));
}

}  // namespace
}  // namespace korvo::gui
