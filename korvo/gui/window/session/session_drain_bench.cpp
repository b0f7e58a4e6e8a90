// The event pump's cost for what a busy session delivers in one tick: a 250 × 80 full frame,
// moved into the screen, then sixty diffs of one row each.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "korvo/gui/window/session/session_events.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

namespace sm = korvo_client::server_message;
using korvo_client::connection::SessionEvent;

constexpr std::uint16_t kColumns = 250;
constexpr std::uint16_t kRows = 80;

korvo_protocol::frame::FrameData full_frame() {
  korvo_protocol::frame::FrameData frame;
  frame.width = kColumns;
  frame.height = kRows;
  frame.cells.resize(std::size_t{kColumns} * kRows);
  for (std::size_t i = 0; i < frame.cells.size(); ++i) {
    frame.cells[i].symbol = std::string(1, static_cast<char>('a' + i % 26));
  }
  return frame;
}

// Row `row` rewritten in full.
korvo_protocol::frame::FrameDiff row_diff(std::uint16_t row) {
  korvo_protocol::frame::FrameDiff diff;
  diff.width = kColumns;
  diff.height = kRows;
  korvo_protocol::frame::DiffRun run;
  run.start = std::uint32_t{row} * kColumns;
  run.symbols.assign(kColumns, "x");
  diff.runs.push_back(std::move(run));
  return diff;
}

void BM_DrainFullFrameAndRowDiffs(benchmark::State& state) {
  testing::ShellFixture f;
  auto view = f.open_window();
  const auto frame = full_frame();
  std::vector<korvo_protocol::frame::FrameDiff> diffs;
  for (std::uint16_t row = 0; row < 60; ++row) diffs.push_back(row_diff(row));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<SessionEvent> events;
    events.reserve(61);
    events.emplace_back(korvo_client::ServerMessage(sm::FrameData{frame}));
    for (const auto& diff : diffs) events.emplace_back(korvo_client::ServerMessage(sm::FrameDiff{diff}));
    state.ResumeTiming();
    const bool changed = view.update([&](KorvoView& v, korvo_ui::Context& cx) {
      return apply_session_events(v, cx, std::move(events));
    });
    benchmark::DoNotOptimize(changed);
  }
  state.SetItemsProcessed(state.iterations() * 61);
}
BENCHMARK(BM_DrainFullFrameAndRowDiffs)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
