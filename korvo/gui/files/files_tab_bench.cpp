// korvo/gui/files/files_tab_bench.cpp — what the tree's scans cost the UI thread on a large
// workspace: the visible rows after a fold, and the poll's answer that equals the tree on show
// (compared, its folded set pruned, its rows recomputed), both over 50,000 rows.
#include "korvo/gui/files/apply_refresh.h"
#include "korvo/gui/files/files_tab.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace korvo::gui::files {
namespace {

// 500 folders of 99 files each, every tenth folder folded.
FilesTree big_tree() {
  FilesTree tree{"/w", {}};
  for (int d = 0; d < 500; ++d) {
    const std::string folder = fmt::format("/w/dir{:03}", d);
    tree.rows.push_back({folder, fmt::format("dir{:03}", d), 0, true, true});
    for (int f = 0; f < 99; ++f) {
      tree.rows.push_back({fmt::format("{}/file{:02}.rs", folder, f),
                           fmt::format("file{:02}.rs", f), 1, false, false});
    }
  }
  return tree;
}

FilesTab loaded_tab() {
  FilesTab tab;
  tab.machine = Machine{};
  tab.tree = big_tree();
  for (int d = 0; d < 500; d += 10) tab.folded.insert(fmt::format("/w/dir{:03}", d));
  tab.update_visible_rows();
  return tab;
}

void BM_VisibleRowsAfterAFold(benchmark::State& state) {
  FilesTab tab = loaded_tab();
  bool folded = false;
  for (auto _ : state) {
    folded = !folded;
    if (folded) {
      tab.folded.insert("/w/dir001");
    } else {
      tab.folded.erase("/w/dir001");
    }
    benchmark::DoNotOptimize(tab.update_visible_rows());
  }
}
BENCHMARK(BM_VisibleRowsAfterAFold)->Unit(benchmark::kMicrosecond);

void BM_PollAnswerEqualToTheTreeOnShow(benchmark::State& state) {
  FilesTab tab = loaded_tab();
  const FilesTree same = *tab.tree;
  const auto now = Clock::now();
  std::uint32_t generation = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TreeWithChanges answer{same, {}};
    state.ResumeTiming();
    benchmark::DoNotOptimize(apply_refresh(tab, ++generation, std::move(answer), now));
  }
}
BENCHMARK(BM_PollAnswerEqualToTheTreeOnShow)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::files
