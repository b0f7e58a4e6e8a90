// The notes in a window: the list's actions on the shared store (ticks, Tick all, deleting), a
// failed load that refuses to save, two windows of one directory, and the send's refusals.
#include "korvo/gui/md_notes_view/notes_window.h"

#include <gtest/gtest.h>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/md_notes_view/notes_window_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/notes_surface.h"
#include "korvo_client/json.h"
#include "korvo_ui/harness.h"
#include "korvo_db/db.h"
#include "testing/json_line_server.h"

namespace korvo::gui {
namespace {

using md_notes::ExcerptNote;
using md_notes_view::NoteTarget;
using testing::ShellFixture;

ExcerptNote file_note(std::uint64_t id, std::string path) {
  return ExcerptNote{id, "local", std::move(path), std::pair{id, id}, "q", "b", std::nullopt};
}

std::string last_toast(const KorvoView& v) {
  return v.toasts.entries().empty() ? std::string() : v.toasts.entries().back().message;
}

// Counts in the table itself, past the shared store, so a test sees what was really saved.
std::size_t rows_of(const std::filesystem::path& dir) {
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto st = held->prepare("SELECT count(*) FROM md_notes");
  EXPECT_TRUE(st->step().value());
  return static_cast<std::size_t>(st->column_int64(0));
}

// A window whose store holds notes 1 and 2 on a.md and 3 on b.md.
struct NotesWindow {
  NotesWindow() : view(f.open_window()) {
    view.update([](KorvoView& v, korvo_ui::Context& cx) {
      auto& store = md_notes_view::md_store(v);
      store.notes = {file_note(1, "a.md"), file_note(2, "a.md"), file_note(3, "b.md")};
      // One above the highest id in use, so a new note cannot collide with these three.
      store.next_id = 4;
      // Writes the notes out, so the tests start with three rows in the table and not just with a
      // filled list.
      md_notes_view::md_persist_notes(v, cx);
    });
  }
  md_notes_view::MdNotes& notes() { return md_notes_view::notes_state(*view); }
  // Passes no selection and no blocks, so the selection bar never adds to the count: what remains
  // is the pill or the list.
  std::size_t bar_size(md_notes::NoteSurface surface, std::string path) {
    return view.update([&](KorvoView& v, korvo_ui::Context&) {
      return md_notes_view::notes_bar(v, canvas.window(), {surface, std::move(path)}).size();
    });
  }

  ShellFixture f;
  // Built from the fixture above it, so the fixture must stay declared first.
  korvo_ui::Entity<KorvoView> view;
  korvo_ui::TestWindow canvas{f.ui(), QSizeF(800, 600)};
  const std::optional<NoteTarget> a{NoteTarget{"local", "a.md"}};
};

// The window's request API answering "agent.prompt" as the test says, each prompt kept.
struct PromptDaemon {
  explicit PromptDaemon(const std::filesystem::path& socket)
      : server(socket, [this](const korvo_testing::Request& r) {
          // The handler runs on the server's threads while the test reads the prompts.
          std::scoped_lock lock(mu);
          // Other requests of the window get an empty answer and are not recorded, so the test can
          // count prompts exactly.
          if (r.method != "agent.prompt") return korvo_testing::Reply::result(nullptr);
          prompts.push_back(korvo_client::Json::parse(r.line)["params"]);
          return refuse ? korvo_testing::Reply::error("busy", "the agent is busy")
                        : korvo_testing::Reply::result(korvo_client::Json::object());
        }) {}
  std::vector<korvo_client::Json> taken() {
    // Returns a copy made under the lock, which the test can then inspect while the server goes
    // on.
    std::scoped_lock lock(mu);
    return prompts;
  }
  std::mutex mu;
  std::vector<korvo_client::Json> prompts;  // guarded by mu
  bool refuse = false;
  korvo_testing::JsonLineServer server;  // last: its threads use the rest
};

bool toasted(const KorvoView& v, std::string_view part) {
  // Looks at all toasts, because another one may already stand after the one that is wanted.
  return std::ranges::any_of(v.toasts.entries(), [&](const Toast& t) {
    return t.message.find(part) != std::string::npos;
  });
}

// Applies the send's result once a toast holding `part` shows, or after ten seconds.
void settle_send(NotesWindow& w, std::string_view part) {
  for (int i = 0; i < 1000 && !toasted(*w.view, part); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The result arrives from another thread, but it changes ticks and toasts only when
    // notes_results runs here, so the loop has to pump it. On a timeout it just returns, and the
    // caller's checks fail.
    w.view.update(
        [](KorvoView& v, korvo_ui::Context& cx) { return md_notes_view::notes_results(v, cx); });
  }
}

TEST(NotesList, TickAllDeleteAndTheLastNoteOfAFile) {
  NotesWindow w;
  w.notes().md_ticked = {1, 3};
  w.view.update(
      [&](KorvoView& v, korvo_ui::Context& cx) { md_notes_view::md_tick_all(v, cx, w.a, false); });
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{1, 2, 3})) << "ticks the rest";
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    // With `true` a.md loses its ticks, which leaves 3; the toggle then puts 2 back.
    md_notes_view::md_tick_all(v, cx, w.a, true);
    md_notes_view::md_toggle_tick(v, cx, 2);
  });
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{2, 3})) << "b.md's tick stays";

  w.notes().md_list_open = true;
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    md_notes_view::md_delete_note(v, cx, 2);
    md_notes_view::md_delete_note(v, cx, 1);
  });
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{3})) << "a deleted note's tick goes";
  // Each deletion is saved at once, so just note 3 is left in the table.
  EXPECT_EQ(rows_of(w.f.config_dir()), 1u);
  EXPECT_EQ(w.bar_size(md_notes::NoteSurface::Files, "a.md"), 0u)
      << "no card and no pill without notes";
  // The flag stays on although a.md has nothing to show, which is why b.md opens with its list and
  // not its pill.
  EXPECT_TRUE(w.notes().md_list_open);
  EXPECT_EQ(w.bar_size(md_notes::NoteSurface::Changes, "b.md"), 1u)
      << "the list shows on b.md at once";
}

TEST(NotesList, AFailedLoadKeepsTheRowsAndToastsOnDelete) {
  ShellFixture f;
  {
    // The inner scope lets go of the connection before the window opens the same database.
    auto db = korvo_db::Db::at(f.config_dir());
    auto held = db.conn();
    // The row is sound but the id counter is "abc", which is no number, so loading the store
    // fails.
    ASSERT_TRUE(held->exec("INSERT INTO md_notes VALUES (3, 'local', 'a.md', 1, 1, 'q', 'b', NULL);"
                           "INSERT INTO docs (name, body, updated) VALUES "
                           "('md_notes_next_id', 'abc', 0)")
                    .has_value());
  }
  auto view = f.open_window();
  // The store has no usable list at this point. Saving it as it stands would wipe the row that it
  // failed to read.
  view.update([](KorvoView& v, korvo_ui::Context& cx) { md_notes_view::md_delete_note(v, cx, 3); });
  // The row survives because the save was refused.
  EXPECT_EQ(rows_of(f.config_dir()), 1u);
  // The toast names the entry that could not be read, so the user learns why nothing was deleted.
  EXPECT_TRUE(last_toast(*view).starts_with("Could not save notes: md_notes_next_id"))
      << last_toast(*view);
}

TEST(NotesList, TwoWindowsKeepEachOthersDeletionsAndHandOutUniqueIds) {
  NotesWindow w;
  // Opened from the same fixture and so on the same configuration directory, which makes both
  // windows use one store.
  auto other = w.f.open_window();
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { md_notes_view::md_delete_note(v, cx, 1); });
  // If this window held its own copy of the list, saving it would bring back note 1, deleted in
  // the other window.
  other.update(
      [](KorvoView& v, korvo_ui::Context& cx) { md_notes_view::md_delete_note(v, cx, 3); });
  const NoteTarget none{"local", ""};
  const auto fresh = md_notes::NoteStore::open(korvo_db::Db::at(w.f.config_dir()), "/nonexistent");
  // Notes 1 and 3 were deleted in different windows and both stay away; note 2 remains.
  ASSERT_EQ(fresh.notes.size(), 1u);
  EXPECT_EQ(fresh.notes[0].id, 2u);
  const std::uint64_t first = w.view.update(
      [](KorvoView& v, korvo_ui::Context&) { return md_notes_view::md_store(v).next_id++; });
  // Must see the increment made through the first window. Two separate counters would give both
  // windows the same id.
  const std::uint64_t second = other.update(
      [](KorvoView& v, korvo_ui::Context&) { return md_notes_view::md_store(v).next_id++; });
  EXPECT_NE(first, second);
}

TEST(NotesSend, RefusalsLeaveTicksAndNotes) {
  NotesWindow w;
  // The window lists one agent, on pane %1; a row for %9 therefore stands for an agent that has
  // left.
  w.view->lists.agents = {{.pane = "%1", .agent = "claude", .name = "Claude"}};
  const md_notes_view::SendAgent claude{"%1", "claude", "Claude", "", "idle"};
  const md_notes_view::SendAgent gone{"%9", "codex", "Codex", "", "idle"};
  struct Case {
    const char* what;
    md_notes_view::SendAgent agent;
    std::string endpoint;
    std::set<std::uint64_t> ticked;
    std::string toast;
  };
  // In turn: the pane is not listed, the row was drawn for endpoint "box" while the window is on
  // "local", and the one tick belongs to b.md although a.md is being sent.
  const std::vector<Case> cases = {
      {"a vanished agent", gone, "local", {1}, "No agent to send to"},
      {"another endpoint's list", claude, "box", {1}, "No agent to send to"},
      {"only another file's ticks", claude, "local", {3}, "Tick the notes to send first"},
  };
  for (const Case& c : cases) {
    w.notes().md_ticked = c.ticked;
    w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      md_notes_view::md_send_to_agent(v, cx, w.a, {0, c.agent, c.endpoint});
    });
    EXPECT_EQ(last_toast(*w.view), c.toast) << c.what;
    // A refused send must leave the ticks alone, so the user can try again without choosing the
    // notes anew.
    EXPECT_EQ(w.notes().md_ticked, c.ticked) << c.what;
  }
  // Active until the end of the test: the send passes the checks above but its thread cannot
  // start.
  jobs::RefuseThreadsForTesting refused;
  w.notes().md_ticked = {1};
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    md_notes_view::md_send_to_agent(v, cx, w.a, {0, claude, "local"});
  });
  EXPECT_EQ(last_toast(*w.view), jobs::kSpawnFailed);
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{1}));
  // The mark is set by a finished send, not by the attempt.
  EXPECT_FALSE(md_notes_view::md_store(*w.view).notes[0].sent_to);
}

TEST(NotesSend, WithoutAControlTargetTheDaemonCannotBeReached) {
  NotesWindow w;
  w.view->lists.agents = {{.pane = "%1", .agent = "claude", .name = "Claude"}};
  // The row below names the same endpoint, so the send gets past the check for another endpoint's
  // list and fails only on reaching the daemon.
  w.view->endpoint = "nowhere";  // no connection to that machine
  w.notes().md_ticked = {1, 3};
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    md_notes_view::md_send_to_agent(v, cx, w.a,
                                    {0, {"%1", "claude", "Claude", "", "idle"}, "nowhere"});
  });
  // Shown at once, while the outcome is still open; the failure comes later through notes_results.
  EXPECT_EQ(last_toast(*w.view), "Sending…");
  settle_send(w, "Could not reach the daemon");
  EXPECT_EQ(last_toast(*w.view), "Could not reach the daemon");
  // Both ticks stay, the one on a.md that was to be sent and the one on b.md that never was.
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{1, 3}));
}

TEST(NotesSend, TheClickedRowsAgentGetsThePromptAfterTheListChanged) {
  NotesWindow w;
  w.view->agent_feed.reset();  // its lists would replace the ones set here
  // Listens on the socket the window sends its requests to, so it must be up before the send.
  PromptDaemon daemon(w.view->api_socket());
  korvo_client::control::AgentInfo builder{.pane = "%3", .agent = "claude", .name = "builder"};
  korvo_client::control::AgentInfo reviewer{.pane = "%5", .agent = "codex", .name = "reviewer"};
  w.view->lists.agents = {builder, reviewer};
  w.notes().md_ticked = {1, 3};
  // The row as it was drawn: index 1 and pane %5, the reviewer.
  const md_notes_view::SendTo row{1, {"%5", "codex", "reviewer", "", "idle"}, "local"};
  // Index 1 is now the builder. A send that went by the index would prompt %3, so the pane has to
  // decide.
  w.view->lists.agents = {reviewer, builder};  // swapped after the card was drawn
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    md_notes_view::md_send_to_agent(v, cx, w.a, row);
  });
  settle_send(w, "Sent 1 note to reviewer");
  const auto prompts = daemon.taken();
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0]["target"], "%5");
  // Note 3 is ticked as well, but it is on b.md and stays out of the text.
  EXPECT_EQ(prompts[0]["text"],
            md_notes::format_excerpts("a.md", std::vector{file_note(1, "a.md")}));
  EXPECT_EQ(last_toast(*w.view), "Sent 1 note to reviewer");
  // After a successful send the ticks of the sent notes are removed: 1 goes, 3 stays.
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{3})) << "b.md's tick stays";
  EXPECT_EQ(md_notes_view::md_store(*w.view).notes[0].sent_to, "reviewer");

  daemon.refuse = true;
  // Note 1 already carries a mark from the first send, so note 2 is added as the one whose mark
  // can show whether a refusal sets it.
  w.notes().md_ticked = {1, 2};
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    md_notes_view::md_send_to_agent(v, cx, w.a, row);
  });
  settle_send(w, "the agent is busy");
  EXPECT_TRUE(toasted(*w.view, "the agent is busy")) << last_toast(*w.view);
  EXPECT_EQ(w.notes().md_ticked, (std::set<std::uint64_t>{1, 2})) << "a refused prompt keeps them";
  // Index 1 is note 2: the daemon got the prompt but refused it, so the note does not count as
  // sent.
  EXPECT_FALSE(md_notes_view::md_store(*w.view).notes[1].sent_to);
}

}  // namespace
}  // namespace korvo::gui
