// The Changes view's per-key and per-rebuild work on a large file: one cursor step in a 4,000-line
// diff with 200 notes (the display list is laid out for every key), and the preview's block
// marks for 5,000 blocks against 1,000 changed ranges and removal points.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "korvo/gui/diff/diff_keys.h"
#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff/test_state.h"

namespace {

using namespace korvo::gui::diff;
using namespace korvo::gui::diff::testing;

void BM_CursorStepIn4000Lines(benchmark::State& bench) {
  Hunk big;
  big.header = "@@ big @@";
  std::vector<LineNote> notes;
  for (std::uint32_t n = 1; n <= 4000; ++n) {
    DiffLine line;
    line.kind = n % 3 == 0   ? LineKind::Deletion
                : n % 3 == 1 ? LineKind::Addition
                             : LineKind::Context;
    if (line.kind != LineKind::Addition) line.old_line = n;
    if (line.kind != LineKind::Deletion) line.new_line = n;
    line.text = "some text on the line";
    big.lines.push_back(std::move(line));
    if (n % 20 == 1) notes.push_back(note(fmt::format("n{}", n), n, n));
  }
  DiffState state = state_with({listed(Layer::Worktree, "a.txt")}, {big}, std::move(notes));
  const KeyContext split{0, true};
  for (auto _ : bench) {
    handle_key(state, {"j", false, false}, split);
    if (state.cursor + 2 >= state.loaded->flat.rows.size()) state.cursor = 1;
    benchmark::DoNotOptimize(state.cursor);
  }
}
BENCHMARK(BM_CursorStepIn4000Lines);

}  // namespace
