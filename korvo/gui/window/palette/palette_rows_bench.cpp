// The cost of the palette's entries and their ranking, as each frame and each navigation key
// computes them: 300 entries (the fixed commands and a "Go to Tab" per tab), an empty query and
// a typed one.
#include <benchmark/benchmark.h>

#include <string>

#include "korvo/gui/window/palette/palette_box.h"
#include "korvo/gui/window/palette/palette_open.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

void BM_PaletteRows(benchmark::State& state, const char* query) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1240, 780));
  w.view.update(
      [](KorvoView& v, korvo_ui::Context& cx) { open_palette(v, cx, PaletteMode::Commands); });
  KorvoView& v = *w.view;
  v.lists.tabs.clear();
  v.lists.agents.clear();
  v.core.session_infos.clear();
  for (std::uint16_t i = 1; v.lists.tabs.size() + 32 < 300; ++i) {
    korvo_client::control::Tab tab;
    tab.index = i;
    tab.name = "build-worker-" + std::to_string(i);
    v.lists.tabs.push_back(tab);
  }
  v.palette.palette.query->reset_to(query, false);
  if (palette_rows(v).entries.size() != 300) state.SkipWithError("not 300 entries");
  for (auto _ : state) {
    PaletteRows rows = palette_rows(v);
    benchmark::DoNotOptimize(rows.rows.data());
  }
}
BENCHMARK_CAPTURE(BM_PaletteRows, empty_query, "")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PaletteRows, typed_query, "go wrk 12")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
