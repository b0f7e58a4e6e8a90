// korvo_ui/layout_bench.cpp — a frame of 1,000 elements (rows with text) laid out and painted,
// cold (a new text cache: every text shaped), warm (steady frames: the cache answers, all of it
// painted again) and with one row's count changed (only its damage repainted).
#include "korvo_ui/harness.h"

#include <benchmark/benchmark.h>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <string>

namespace korvo_ui {
namespace {

// A window of 1280 × 800 showing five columns of 50 rows; each row holds an icon box, a label
// that truncates and a trailing count: 1,000 row elements (1,256 nodes with the texts).
constexpr QSize kWindow(1280, 800);

// `count_of_row_7` replaces the trailing count of row 7.
Element thousand_elements(int count_of_row_7 = 49) {
  Element columns = div().flex().size_full().gap(px(4)).p(px(8)).bg(rgb(0x1e1e1e));
  for (int c = 0; c < 5; ++c) {
    Element col = div().flex().flex_col().flex_1().min_w_0().gap(px(1));
    for (int r = 0; r < 50; ++r) {
      int i = c * 50 + r;
      col.child(div()
                    .id("row-" + std::to_string(i))
                    .flex()
                    .items_center()
                    .gap(px(4))
                    .px(px(4))
                    .h(px(14))
                    .rounded(px(3))
                    .bg(rgb(i % 2 ? 0x262626 : 0x2a2a2a))
                    .text_color(rgb(0xdddddd))
                    .text_size(px(11))
                    .child(div().size(px(8)).rounded(px(2)).bg(rgb(0x4a90d9)))
                    .child(div().flex_1().min_w_0().child(
                        text("Session " + std::to_string(i) + " · agent output and a long title")
                            .truncate()))
                    .child(text(std::to_string(i == 7 ? count_of_row_7 : i * 7))));
    }
    columns.child(std::move(col));
  }
  return columns;
}

void BM_FrameCold(benchmark::State& state) {
  QImage image(kWindow, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    TestWindow t{QSizeF(kWindow)};  // a fresh window: nothing shaped yet
    t.set_root_render([](Window&) { return thousand_elements(); });
    QPainter p(&image);
    t.window().draw(&p);
    p.end();
    benchmark::DoNotOptimize(t.window().node_count());
  }
}
BENCHMARK(BM_FrameCold)->Unit(benchmark::kMillisecond);

void BM_FrameWarm(benchmark::State& state) {
  QImage image(kWindow, QImage::Format_ARGB32_Premultiplied);
  TestWindow t{QSizeF(kWindow)};
  t.set_root_render([](Window&) { return thousand_elements(); });
  t.draw();
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    p.end();
  }
  state.counters["elements"] = static_cast<double>(t.window().node_count());
}
BENCHMARK(BM_FrameWarm)->Unit(benchmark::kMillisecond);

void BM_LayoutWarmNoPaint(benchmark::State& state) {
  TestWindow t{QSizeF(kWindow)};
  t.set_root_render([](Window&) { return thousand_elements(); });
  t.draw();
  for (auto _ : state) t.window().draw(nullptr);
}
BENCHMARK(BM_LayoutWarmNoPaint)->Unit(benchmark::kMillisecond);

// At a device pixel ratio of 2, as on a HiDPI screen.
void BM_FrameOneTextChanged(benchmark::State& state) {
  constexpr double kDpr = 2;
  QImage image(kWindow * kDpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(kDpr);
  TestWindow t{QSizeF(kWindow)};
  int count = 0;
  t.set_root_render([&](Window&) { return thousand_elements(count); });
  t.repaint_damage(image);
  QRegion damage;
  for (auto _ : state) {
    ++count;
    t.window().request_frame();
    damage = t.repaint_damage(image);
  }
  std::int64_t area = 0;
  for (const QRect& r : damage) area += std::int64_t{r.width()} * r.height();
  state.counters["damaged_px"] = static_cast<double>(area);
}
BENCHMARK(BM_FrameOneTextChanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo_ui

