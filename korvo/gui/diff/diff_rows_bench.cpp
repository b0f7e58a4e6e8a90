// korvo/gui/diff/diff_rows_bench.cpp — the cost of a steady frame of a diff body: the rows the
// viewport shows (60 of a 4,000-line diff, highlighted), built afresh from the state, laid out
// and painted, as the window does on every frame while the Changes view shows; unified and split.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/diff/test_state.h"

#include "korvo_ui/harness.h"

namespace korvo::gui::diff {
namespace {

constexpr float kWidth = 900, kHeight = 1000;
constexpr std::size_t kVisible = 60;

DiffState big_diff() {
  using namespace testing;
  Hunk h;
  h.header = "@@ -1,4000 +1,4000 @@";
  for (std::uint32_t n = 1; n <= 4000; ++n) {
    DiffLine l;
    l.text = "    let value = compute(" + std::to_string(n) + ", \"text\"); // note";
    l.kind = n % 7 == 0 ? LineKind::Deletion : n % 5 == 0 ? LineKind::Addition : LineKind::Context;
    if (l.kind != LineKind::Addition) l.old_line = n;
    if (l.kind != LineKind::Deletion) l.new_line = n;
    h.lines.push_back(std::move(l));
  }
  DiffState s = state_with({listed(Layer::Worktree, "a.rs")}, {h});
  // Every line in four coloured spans, as the highlighter gives them.
  for (auto& row : s.loaded->flat.rows) {
    row.spans = {{4, 7, 0}, {8, 13, 4}, {16, 23, 6}, {row.text.size() - 7, row.text.size(), 3}};
  }
  s.cursor = 20;
  return s;
}

void BM_DiffRowsFrame(benchmark::State& state) {
  const style::Theme theme = style::default_theme();
  const DiffState s = big_diff();
  const bool split = state.range(0) == 1;
  const diff_model::DisplayList shown = shown_rows(s, split);
  const DiffViewInputs in{s, &shown, {theme, 13, "DejaVu Sans Mono"}, nullptr, {}, {}, {}, {}};
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  t.set_root_render([&](korvo_ui::Window&) {
    korvo_ui::Element col = korvo_ui::div().flex().flex_col().size_full();
    for (std::size_t i = 100; i < 100 + kVisible; ++i) col.child(render_display_row(in, i));
    return col;
  });
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
  state.SetItemsProcessed(state.iterations() * kVisible);
}
BENCHMARK(BM_DiffRowsFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::diff
