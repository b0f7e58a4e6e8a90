// korvo/gui/stats/stats_test_support.h — the statistics page in a window for its tests: sessions
// with usage written straight into the window's index.db (of a machine that this computer's
// updates leave alone), and the page opened as the sidebar's Insights link opens it, with keys
// given to its handler. Compiled once, in stats_test_support.cpp.
//   StatsTestWindow w;  w.allow();  w.finish_update();
//   write_usage(w.f.config_dir(), {used("m1", "s1", "/work/app", hour, 1200)});  w.open_stats();
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/search/search_test_support.h"
#include "korvo_index/store.h"

namespace korvo::gui::stats {
struct StatsPage;
}  // namespace korvo::gui::stats

namespace korvo::gui::testing {

// A Claude session of `machine` in `cwd` with one bucket at `hour` of `input` tokens, one turn
// and a recorded cost of `cost_micros`.
korvo_index::store::SessionWithUsage used(std::string machine, std::string id, std::string cwd,
                                          std::int64_t hour, std::uint64_t input,
                                          std::uint64_t cost_micros = 1000);
void write_usage(const std::filesystem::path& config_dir,
                 const std::vector<korvo_index::store::SessionWithUsage>& items);

// The page reads its figures on the background executor: each step below waits for the reads it
// started and takes their results before the frame it ends with.
struct StatsTestWindow : SearchTestWindow {
  using SearchTestWindow::SearchTestWindow;
  stats::StatsPage& stats();
  // The sidebar's Insights link.
  void open_stats();
  // The key through the page's handler, then a frame.
  void stats_key(std::string name);
  // The window's click and update, then the reads they started.
  void click(std::string_view id);
  void finish_update();
  // The reads started so far finish and the window takes their results, then a frame.
  void take_reads();
};

}  // namespace korvo::gui::testing
