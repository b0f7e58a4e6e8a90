/*
 * Fills an index database with sessions whose usage a test chooses, and drives the statistics page
 * through the window's own entry points. The steps that open, click, press a key or finish an
 * update end in take_reads(), so a test can look at the page right after the call. write_usage()
 * touches the database alone: the page shows its sessions only after a later read.
 */
#include "korvo/gui/stats/stats_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_window.h"
#include "korvo/gui/window/palette/palette_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_ui/app.h"

namespace korvo::gui::testing {

korvo_index::store::SessionWithUsage used(std::string machine, std::string id, std::string cwd,
                                          std::int64_t hour, std::uint64_t input,
                                          std::uint64_t cost_micros) {
  korvo_index::IndexedSession s = indexed(std::move(machine), std::move(id), "A title");
  s.cwd = std::move(cwd);
  korvo_index::UsageBucket bucket;
  bucket.model = "claude-sonnet-4-5";
  bucket.hour = hour;
  bucket.input = input;
  bucket.turns = 1;
  bucket.cost_micros = cost_micros;
  bucket.recorded = 1;
  return {s, {bucket}};
}

void write_usage(const std::filesystem::path& config_dir,
                 const std::vector<korvo_index::store::SessionWithUsage>& items) {
  auto index = korvo_index::Index::open(config_dir / "index.db");
  // A failed assertion leaves only this function; the calling test is marked as failed but runs
  // on.
  ASSERT_TRUE(index) << index.error().message();
  auto done = index->upsert_with_usage(items);
  ASSERT_TRUE(done) << done.error().message();
}

stats::StatsPage& StatsTestWindow::stats() { return v().pages.get<stats::StatsPage>(); }

void StatsTestWindow::open_stats() {
  run([](KorvoView& v, korvo_ui::Context& cx) { calls::open_insights(v, cx); });
  take_reads();
}

void StatsTestWindow::stats_key(std::string name) {
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    stats::stats_page_keys(v, palette_press(name), cx);
  });
  take_reads();
}

void StatsTestWindow::click(std::string_view id) {
  // The qualified name reaches the base's click; without it this function would call itself.
  SearchTestWindow::click(id);
  take_reads();
}

void StatsTestWindow::finish_update() {
  SearchTestWindow::finish_update();
  take_reads();
}

// The order matters: the reads finish first, then the event loop runs what they queued for the
// window, and only then is the frame drawn from the new figures.
void StatsTestWindow::take_reads() {
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  redraw();
}

}  // namespace korvo::gui::testing
