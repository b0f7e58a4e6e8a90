// korvo/gui/style/kit_bench.cpp — the cost of a steady frame of the kit's builders as pages use
// them every frame: rows of text buttons, state badges with back cards, and toast cards, each
// built afresh, laid out and painted. Runs in korvo_style_bench (its main is in style_bench.cpp).
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/style/badges.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/toast_card.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::style {
namespace {

using korvo_ui::px;

// Times a steady frame of the kit: the benchmark gives a test window a root render that rebuilds
// the whole page from one theme and one text scale, and each iteration draws that window into the
// same image. Nothing built by page is kept by the benchmark between frames, so element
// construction is part of the measured cost. The counts size the page and also enter the
// items-processed figure, so changing one keeps the two in step.
constexpr int kButtonRows = 25, kButtonsPerRow = 8;
constexpr int kBadges = 40, kToasts = 10;
constexpr float kWidth = 1000, kHeight = 1400;

korvo_ui::Element page(const Theme& theme, const TextScale& sizes) {
  constexpr ButtonKind kinds[] = {ButtonKind::Primary, ButtonKind::Secondary, ButtonKind::Ghost,
                                  ButtonKind::Danger};
  auto root = korvo_ui::div().size_full().flex().flex_col().gap(px(4));
  for (int r = 0; r < kButtonRows; ++r) {
    auto row = korvo_ui::div().id("row-" + std::to_string(r)).flex().flex_row().gap(px(4));
    for (int c = 0; c < kButtonsPerRow; ++c) {
      // Button ids restart at b-0 in each row, so the row's id above them is what tells two rows'
      // buttons apart.
      row.child(
          text_button("b-" + std::to_string(c), "Button", kinds[c % 4], theme, true, 13, 24, 8));
    }
    root.child(std::move(row));
  }
  auto badges = korvo_ui::div().id("badges").flex().flex_row().gap(px(2));
  for (int i = 0; i < kBadges; ++i) {
    // The id sits on a wrapper div; i % 4 runs through 0 to 3, giving ten badges of each variant.
    badges.child(korvo_ui::div()
                     .id("badge-" + std::to_string(i))
                     .child(state_badge(
                         BadgeColors{theme.accent.with_alpha_scaled(0.2f), theme.accent},
                         icon_bytes("terminal"), static_cast<std::uint16_t>(i % 4), theme.ok)));
  }
  root.child(std::move(badges));
  for (int i = 0; i < kToasts; ++i) {
    root.child(toast_card("toast-" + std::to_string(i), ToastLevel::Error, std::string("Failed"),
                          "The remote refused the push; pull first, then push again.", theme,
                          sizes));
  }
  return root;
}

void BM_KitBuildersFrame(benchmark::State& state) {
  // The render callback captures theme and sizes by reference, so both are declared before the
  // window and outlive it.
  const Theme theme = default_theme();
  const TextScale sizes = text_scale_for(13);
  korvo_ui::TestWindow t(QSizeF(kWidth, kHeight));
  t.set_root_render([&](korvo_ui::Window&) { return page(theme, sizes); });
  // Allocated once outside the loop, so the allocation is not timed.
  QImage image(static_cast<int>(kWidth), static_cast<int>(kHeight),
               QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&image);
    t.window().draw(&p);
    benchmark::DoNotOptimize(image.bits());
  }
  // One frame counts as 25 * 8 + 40 + 10 = 250 items, so the reported rate is per widget and not
  // per frame.
  state.SetItemsProcessed(state.iterations() * (kButtonRows * kButtonsPerRow + kBadges + kToasts));
}
BENCHMARK(BM_KitBuildersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::style
