// korvo/gui/mission/page_render_bench.cpp — the cost of a steady frame of mission control with a
// full table: the page built afresh from its state, the column fit, rows with every column and
// the detail pane, laid out and painted, as the window does on every frame while it shows.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/mission/page_render.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::mission {
namespace {

constexpr float kWidth = 1600, kHeight = 1000;

// Builds rows that vary by index so that different cell contents get drawn: agents, states,
// locations and usage all cycle or grow with i. Row 0 has zero usage.
MissionPageState full_page(int rows) {
  MissionPageState page;
  page.snapshot = MissionSnapshot{};
  for (int i = 0; i < rows; ++i) {
    MissionRow row{.agent = i % 3 == 0 ? "claude" : "codex",
                   .state = i % 2 == 0 ? "working" : "blocked",
                   .workspace_id = "w1",
                   .workspace_name = "korvo",
                   .location = "korvo · tab " + std::to_string(i % 9 + 1),
                   .usage = korvo_client::mission::MissionUsage{.model = "claude-opus-4-1",
                                                                .tokens_in = 12345u * i,
                                                                .tokens_out = 999u * i,
                                                                .context = 0.01f * (i % 100),
                                                                .cost_usd = 0.37 * i}};
    // Every fifth row (4, 9, 14 and so on) gets no pane and is therefore listed as a resumable
    // session, so 10 rows make 8 live and 2 resumable.
    if (i % 5 != 4) row.pane = std::to_string(i);
    page.snapshot->rows.push_back(std::move(row));
  }
  // Row 0 always has a pane, so this id exists for any non-zero row count and the detail pane
  // shows a real agent.
  page.selection = "pane:0";
  page.details_open = true;
  return page;
}

void BM_MissionPageFrame(benchmark::State& state) {
  const style::Theme theme = style::default_theme();
  MissionPageState page = full_page(static_cast<int>(state.range(0)));
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  const PageListeners on{.click_row = [](const std::string&, int) {},
                         .row_button = [](const std::string&, PageButton) {},
                         .button = [](PageButton) {}};
  t.set_root_render([&](korvo_ui::Window&) {
    // With reduced motion the pane is at its full width from the first frame, so no iteration
    // measures a partly opened one.
    const PageInputs in{.theme = theme, .ui_size = 13, .now = t.clock().now(), .energy = true};
    bool animating = false;
    return render_page(page, in, on, std::nullopt, kWidth, animating);
  });
  // The image is allocated outside the loop to keep its cost out of the measurement; each pass
  // paints over the last.
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    // Makes the pixels count as used, so the painting cannot be optimised away.
    benchmark::DoNotOptimize(image.bits());
  }
  // Counts table rows as items, which makes the throughput comparable between the 10, 50 and 200
  // row runs.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MissionPageFrame)->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Times the column fit alone, with the pane wanted and half open.
void BM_FitColumns(benchmark::State& state) {
  float width = 300;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fit_columns(width, 13, true, 0.5f));
    // Steps from 300 to 1504 in sevens and starts over, so the fit runs over 173 different widths
    // and not a single repeated case.
    width = width > 1500 ? 300 : width + 7;
  }
}
BENCHMARK(BM_FitColumns);

}  // namespace
}  // namespace korvo::gui::mission
