// Scroll frames through the Changes review of a 5,000-block Markdown file: each frame moves the
// list and builds only the rows in view plus the overdraw; the rows themselves are built once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "korvo/gui/diff/page_upkeep.h"
#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff/test_state.h"
#include "korvo/gui/md_view/changes_review.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace {

using namespace korvo::gui;
using namespace korvo::gui::diff::testing;

// 5,000 blocks: headings and paragraphs; every tenth block's line changed.
std::string five_thousand_blocks() {
  std::string text;
  for (int b = 0; b < 5000; ++b) {
    text += b % 5 == 0 ? "## Heading " + std::to_string(b) + "\n\n"
                       : "A paragraph of block " + std::to_string(b) +
                             " with `code` and words to wrap.\n\n";
  }
  return text;
}

void BM_ScrollFramesThroughFiveThousandBlocks(benchmark::State& bench) {
  const bool changes_only = bench.range(0) != 0;
  const std::string text = five_thousand_blocks();
  std::vector<Hunk> hunks;
  for (std::uint32_t line = 1; line < 10'000; line += 20) {
    hunks.push_back(hunk(line, line, {"-old", "+new"}));
  }
  DiffState state = state_with({listed(Layer::Worktree, "big.md")}, std::move(hunks));
  state.markdown_preview = true;
  state.full_file = !changes_only;
  diff::apply_preview(state, {Layer::Worktree, "big.md", "f1"}, text, false);
  diff::ensure_changed_lines(state);
  int builds = 0;
  // Wraps the real builder to count its calls. The count is reported as `row_builds`, which shows
  // whether rows are rebuilt while scrolling.
  const diff::PreviewRowBuilder counted = [&builds](auto blocks, auto notes, const auto& composer,
                                                    const auto& shown) {
    ++builds;
    return md_view::preview_rows(blocks, notes, composer, shown);
  };
  md_view::MdSurface surface;
  text_input::TextSelection selection;
  const style::Theme theme = style::default_theme();
  korvo_ui::TestWindow window(QSizeF(600, 1000));
  window.set_root_render([&](korvo_ui::Window&) {
    diff::keep_preview_rows(state, counted);
    // Handed over twice below, as the plain pointer that is read and as the owner that keeps it
    // alive after this lambda returns.
    auto in = std::make_shared<const diff::DiffViewInputs>(diff::DiffViewInputs{
        state, nullptr, {theme, 13, "DejaVu Sans Mono"}, nullptr, {}, {}, {}, {}});
    md_view::ChangesReviewInputs review{
        in.get(), in, &surface, &selection, &state.preview->content->scroll,
        markdown::MarkdownLook{theme, markdown::text_sizes(13), "DejaVu Sans", "DejaVu Sans Mono",
                               8},
        style::Appearance{"DejaVu Sans", std::nullopt, 13}, {}, {}};
    return md_view::render_changes_review(review);
  });
  // Drawn before the timed loop, so the cost of the first frames stays out of the result.
  window.draw();
  window.draw();
  // Raised before the test, so frames 1 to 199 move 120 px each, 23,880 px together, and frame 200
  // jumps back by far more than that.
  std::size_t frames = 0;
  for (auto _ : bench) {
    // Down a screen's worth in steps, then back to the top every 200 frames.
    surface.list.scroll_by(++frames % 200 == 0 ? -1e7f : 120.0f);
    window.draw();
  }
  // Read after the loop, so the visible and built counts describe the last frame drawn, not an
  // average.
  const auto [first, last] = surface.list.visible_range();
  bench.counters["rows"] = static_cast<double>(state.preview->content->rows.size());
  bench.counters["rows_visible"] = static_cast<double>(last - first);
  bench.counters["rows_built"] = static_cast<double>(surface.list.rendered_items().size());
  bench.counters["row_builds"] = builds;
}
BENCHMARK(BM_ScrollFramesThroughFiveThousandBlocks)
    ->ArgName("changes_only")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
