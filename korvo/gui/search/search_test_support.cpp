/*
 * Helpers for tests of the search pages: some fill and inspect an index database directly, the
 * others drive a test window as a user would. Both sides meet at "index.db" in the config folder,
 * so a test can write sessions, act in the window and then count what is stored. Window actions
 * that go through redraw() leave the page freshly drawn for the next check.
 */
#include "korvo/gui/search/search_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_keys.h"
#include "korvo/gui/window/palette/palette_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_index/store.h"

namespace korvo::gui::testing {

korvo_index::IndexedSession indexed(std::string machine, std::string id, std::string title,
                                    std::int64_t updated, korvo_index::model::Agent agent) {
  korvo_index::IndexedSession s;
  s.machine = std::move(machine);
  // The path and folder are built before `id` is moved from, so these lines must stay above the
  // move.
  s.path = "/transcripts/" + id + ".jsonl";
  s.cwd = "/work/" + id;
  s.session_id = std::move(id);
  s.title = std::move(title);
  s.branch = "main";
  s.agent = agent;
  // Each session lasts a minute: updated at 1000 means started at 940.
  s.started = updated - 60;
  s.updated = updated;
  s.size = 100;
  return s;
}

// A failed assertion returns from this helper only; the calling test goes on unless it checks for
// the failure. The sessions are stored with no usage entries.
void write_index(const std::filesystem::path& config_dir,
                 const std::vector<korvo_index::IndexedSession>& sessions) {
  auto index = korvo_index::Index::open(config_dir / "index.db");
  ASSERT_TRUE(index) << index.error().message();
  std::vector<korvo_index::store::SessionWithUsage> items;
  for (const auto& s : sessions) items.push_back({s, {}});
  auto done = index->upsert_with_usage(items);
  ASSERT_TRUE(done) << done.error().message();
}

// Adds the machine's rows in both tables, so 2 sessions and 3 usage rows give 5. Any failure gives
// -1, which keeps it apart from 0, an index with nothing for that machine.
std::int64_t rows_of(const std::filesystem::path& config_dir, std::string_view machine) {
  auto index = korvo_index::Index::open(config_dir / "index.db");
  if (!index) return -1;
  std::int64_t rows = 0;
  for (const char* table : {"sessions", "usage"}) {
    auto st = index->connection().prepare(
        fmt::format("SELECT COUNT(*) FROM {} WHERE machine = ?1", table));
    if (!st || !st->bind_text(1, machine)) return -1;
    auto row = st->step();
    if (!row || !*row) return -1;
    rows += st->column_int64(0);
  }
  return rows;
}

std::int64_t unix_now() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// HOME is taken from `home`, so that member has to be constructed before `env`.
SearchTestWindow::SearchTestWindow(QSizeF size)
    : env({{"HOME", home.path().string()}}), w(f, size) {}

search::SearchPage& SearchTestWindow::page() { return v().pages.get<search::SearchPage>(); }

void SearchTestWindow::open() {
  run([](KorvoView& v, korvo_ui::Context& cx) { calls::open_search(v, cx); });
}

void SearchTestWindow::allow() {
  open();
  ASSERT_TRUE(shows("korvo-search-allow"));
  // Clicks the window directly, so unlike click() it does not redraw afterwards.
  w.window.click("korvo-search-allow");
}

void SearchTestWindow::key(std::string name) {
  run([&](KorvoView& v, korvo_ui::Context& cx) { search::search_key(v, palette_press(name), cx); });
}

// Ticks before each check, so even an update that has already ended gets one tick and a redraw.
// The sleeps add up to about 10 seconds (2000 times 5 ms) before the test is failed.
void SearchTestWindow::finish_update() {
  for (int i = 0; i < 2000; ++i) {
    f.tick(w.view);
    if (!page().index_update_running) {
      redraw();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "the index update never ended";
}

void SearchTestWindow::click(std::string_view id) {
  w.window.click(id);
  redraw();
}

// Clicks the field first to focus it. The text is sent byte by byte, so it has to be ASCII: a
// longer UTF-8 character would be split into several keys.
void SearchTestWindow::type(std::string_view text) {
  click("korvo-search-field");
  // The real window draws after each key, and the page follows its field as it draws.
  for (char c : text) {
    // The harness gives a key press text for one-character keys only: a space comes as entered
    // text.
    if (c == ' ') {
      w.window.ime(korvo_ui::ImeEvent{" ", "", -1});
    } else {
      w.window.key(std::string(1, c));
    }
    redraw();
  }
}

void SearchTestWindow::redraw() {
  // Cleared before each draw, so a value set since the last one does not affect what is drawn.
  v().daemon_missing = false;
  w.redraw();
}

std::string SearchTestWindow::text(std::string_view id) const {
  return w.window.text(id).value_or("<none>");
}

bool SearchTestWindow::shows(std::string_view id) const { return w.window.bounds(id).has_value(); }

}  // namespace korvo::gui::testing
