// A warm frame of the review list: the document unchanged since the last frame, so every text is
// already shaped and only the element trees of the rows in view (and the overdraw) are built.
#include <benchmark/benchmark.h>

#include <string>

#include "korvo/gui/md_view/review.h"
#include "korvo/gui/style/theme.h"
#include "korvo_ui/harness.h"

namespace {

using namespace korvo::gui;

std::string large_readme() {
  // One section with a heading, a wrapped paragraph, a list and a code block, so the repeated text
  // exercises several block kinds. Whole chunks are appended until the text reaches 200,000 bytes,
  // so it ends slightly above that.
  const std::string chunk =
      "## Section heading with `code`\n\n"
      "A paragraph with **strong**, *emphasis*, ~~struck~~ text, a [link](https://example.com)\n"
      "and an inline `value`, then more words to wrap across a line or two of the view.\n\n"
      "- first item\n- second item with `x`, y\n- [x] done task\n\n"
      "```cpp\nint main() {\n  return 0;\n}\n```\n\n";
  std::string text;
  while (text.size() < 200'000) text += chunk;
  return text;
}

std::string long_table(int rows) {
  // The delimiter line is what makes Markdown read the lines as a table. Row 3 comes out as "| row
  // 3 | 21 | a note |".
  std::string text = "| name | value | note |\n|------|-------|------|\n";
  for (int i = 0; i < rows; ++i)
    text += "| row " + std::to_string(i) + " | " + std::to_string(i * 7) + " | a note |\n";
  return text;
}

void warm_frames(benchmark::State& state, const std::string& text, double height) {
  md_view::MdSurface surface;
  text_input::TextSelection selection;
  // Parsed once outside the render callback, so parsing is not part of the measured frames.
  const auto rendered = md_view::open(text, false);
  korvo_ui::TestWindow window(QSizeF(600, height));
  // Runs on every draw, so building the inputs, theme and text sizes included, counts towards the
  // frame time. The empty last field leaves the selection handlers idle.
  window.set_root_render([&](korvo_ui::Window&) {
    md_view::ReviewInputs in{"korvo-md-files",
                             rendered,
                             &surface,
                             &selection,
                             markdown::MarkdownLook{style::default_theme(),
                                                    markdown::text_sizes(13), "DejaVu Sans",
                                                    "DejaVu Sans Mono", 8},
                             style::Appearance{"DejaVu Sans", std::nullopt, 13},
                             {}};
    return md_view::render_review(in);
  });
  // Untimed frames that fill the list and shape the texts first, so the loop below measures
  // repeats only.
  window.draw();
  window.draw();
  for (auto _ : state) window.draw();
  // Read after the loop, so the counters describe the last frame. `rows_built` includes the
  // overdraw and can exceed `rows_visible`; both count list rows, not table rows.
  const auto [first, last] = surface.list.visible_range();
  state.counters["rows_visible"] = static_cast<double>(last - first);
  state.counters["rows_built"] = static_cast<double>(surface.list.rendered_items().size());
  state.counters["blocks"] = static_cast<double>(rendered->blocks.size());
}

// 2,500 px of window show about 40 blocks.
void BM_WarmFrameLargeReadme(benchmark::State& state) { warm_frames(state, large_readme(), 2500); }
BENCHMARK(BM_WarmFrameLargeReadme)->Unit(benchmark::kMicrosecond);

void BM_WarmFrameTwoThousandRowTable(benchmark::State& state) {
  // At 32 table rows to a part the single table makes 63 list rows, and a frame builds just those
  // near the viewport.
  warm_frames(state, long_table(2000), 1000);
}
BENCHMARK(BM_WarmFrameTwoThousandRowTable)->Unit(benchmark::kMillisecond);

}  // namespace
