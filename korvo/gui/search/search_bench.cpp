// korvo/gui/search/search_bench.cpp — what one keystroke in the search field costs on the UI
// thread: the search of one to three words (at most 200 rows) plus the count of the whole index,
// on an index of 20,000 titled sessions and on one refreshed from the long history of
// korvo_index/scan_bench.cpp; and one frame of the page with 200 rows, alone and in the window.
// The history is the one korvo_index_bench leaves in KORVO_INDEX_BENCH_DIR (run it first with
// that variable set); without it those cases are skipped.
//   KORVO_INDEX_BENCH_DIR=/tmp/history build/bench/korvo/gui/search/korvo_search_bench
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_index.h"
#include "korvo/gui/search/search_render.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/search/search_test_support.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_index/refresh.h"
#include "korvo_index/store.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui::search {
namespace {

namespace fs = std::filesystem;

constexpr int kSessions = 20000;
const char* const kQueries[] = {"", "fix", "fix login", "fix login page"};

std::vector<korvo_index::IndexedSession> titled_sessions() {
  static const char* const kTitles[] = {"Fix the login page", "Port the parser to Rust",
                                        "Write the release notes", "fix flaky login test",
                                        "Speed up the build"};
  std::vector<korvo_index::IndexedSession> out;
  for (int i = 0; i < kSessions; ++i) {
    out.push_back(testing::indexed(
        i % 3 == 0 ? "local" : "m1", fmt::format("{:08x}-session", i),
        fmt::format("{} #{}", kTitles[i % 5], i), 1'700'000'000 + i,
        i % 2 ? korvo_index::model::Agent::Pi : korvo_index::model::Agent::Claude));
    out.back().branch = i % 7 ? "main" : "login-form";
  }
  return out;
}

// index.db with 20,000 titled sessions, made once.
const fs::path& many_sessions() {
  static const korvo_testing::TempDir dir;
  static const fs::path path = [] {
    testing::write_index(dir.path(), titled_sessions());
    return dir.path() / "index.db";
  }();
  return path;
}

// index.db refreshed from the long history, made once; empty without the history.
const fs::path& long_history() {
  static const korvo_testing::TempDir dir;
  static const fs::path path = []() -> fs::path {
    const char* home = std::getenv("KORVO_INDEX_BENCH_DIR");
    if (home == nullptr || !fs::exists(fs::path(home) / ".claude/projects")) return {};
    auto index = korvo_index::Index::open(dir.path() / "index.db");
    if (!index) return {};
    auto done = korvo_index::refresh::refresh(
        *index, "local", korvo_index::refresh::Source{korvo_index::refresh::Source::Local{home}});
    return done ? dir.path() / "index.db" : fs::path();
  }();
  return path;
}

void keystroke(benchmark::State& state, const fs::path& path) {
  if (path.empty()) {
    state.SkipWithError("no history: run korvo_index_bench with KORVO_INDEX_BENCH_DIR set first");
    return;
  }
  SearchPage page;
  page.query = kQueries[state.range(0)];
  SearchIndex index;
  search_in(page, index, path);  // the handle is opened by the first search and kept
  for (auto _ : state) {
    search_in(page, index, path);
    benchmark::DoNotOptimize(page.results.data());
  }
  if (page.index_errors.contains("index"))
    state.SkipWithError(page.index_errors.at("index").c_str());
  state.counters["rows"] = static_cast<double>(page.results.size());
  state.counters["total"] = static_cast<double>(page.total);
}

void BM_KeystrokeOnManySessions(benchmark::State& state) { keystroke(state, many_sessions()); }
BENCHMARK(BM_KeystrokeOnManySessions)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeOnLongHistory(benchmark::State& state) { keystroke(state, long_history()); }
BENCHMARK(BM_KeystrokeOnLongHistory)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

struct StubField final : style::InputView {
  korvo_ui::Element element() override { return korvo_ui::div().child("fix"); }
};

// The page's tree with 200 rows built, laid out and painted.
void BM_ResultsFrame(benchmark::State& state) {
  const style::Theme theme = style::default_theme();
  StubField field;
  korvo_ui::TestWindow t(QSizeF(1200, 900));
  std::vector<ResultRow> rows;
  for (int i = 0; i < 200; ++i) {
    rows.push_back({fmt::format("Fix the login page #{}", i), "app · login-form · Build box", "3h",
                    i % 2 ? korvo_index::model::Agent::Pi : korvo_index::model::Agent::Claude});
  }
  const ResultsInputs in{.look = {theme, 13},
                         .machine_chips = {{"local", "This computer", std::nullopt},
                                           {"m1", "Build box", std::nullopt}},
                         .machine = std::nullopt,
                         .agent = std::nullopt,
                         .field = &field,
                         .field_focused = false,
                         .error_lines = {},
                         .rows = std::move(rows),
                         .selected = 0,
                         .empty = {},
                         .list = {},
                         .on = [](SearchCommand, korvo_ui::EventContext&) {}};
  t.set_root_render([&](korvo_ui::Window&) { return render_results(in); });
  QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_ResultsFrame)->Unit(benchmark::kMicrosecond);

// The whole window with the page open on 200 results: the rows' texts (folder names, ages) are
// made from the results on every frame.
void BM_SearchPageInWindow(benchmark::State& state) {
  testing::SearchTestWindow w;
  w.v().settings.index_agents = true;
  w.v().pages.get<SearchWindow>().open = true;
  const auto sessions = titled_sessions();
  w.page().results.assign(sessions.begin(), sessions.begin() + 200);
  QImage image(1200, 900, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    w.w.window.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_SearchPageInWindow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::search
