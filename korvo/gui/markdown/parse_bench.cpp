// Parsing runs once per text change, on the whole document; span texts are rebuilt with it.
#include <benchmark/benchmark.h>

#include <string>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/markdown/plain_text.h"
#include "korvo/gui/markdown/span_texts.h"

namespace {

using namespace korvo::gui::markdown;

// About 1 MiB of mixed Markdown: headings, paragraphs with inline code and links, lists, tables,
// code blocks, quotes; with module lines and elements for the MDX reading.
std::string large_document(bool mdx) {
  std::string chunk =
      "## Section heading with `code`\n\n"
      "A paragraph with **strong**, *emphasis*, ~~struck~~ text, a [link](https://example.com)\n"
      "and an inline `value`, then more words to wrap across a line or two of the view.\n\n"
      "- first item\n- second item with `x`, y\n  - nested item\n- [x] done task\n\n"
      "| name | value | note |\n|------|-------|------|\n| a | 1 | one |\n| b | 2 | two |\n\n"
      "```cpp\nint main() {\n  return 0;\n}\n```\n\n"
      "> A quote that runs\n> over two lines.\n\n";
  if (mdx) chunk += "import { Chart } from './chart'\n\n<Chart data={[1, 2]} />\n\n{1 + 1}\n\n";
  std::string text;
  while (text.size() < (1u << 20)) text += chunk;
  return text;
}

void BM_ParseMarkdown(benchmark::State& state) {
  const bool mdx = state.range(0) != 0;
  const std::string text = large_document(mdx);
  for (auto _ : state) benchmark::DoNotOptimize(parse_markdown(text, mdx));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMarkdown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SpanTexts(benchmark::State& state) {
  const auto blocks = parse_markdown(large_document(false), false);
  for (auto _ : state) {
    for (const MdBlock& block : blocks) benchmark::DoNotOptimize(span_texts(block.node));
  }
}
BENCHMARK(BM_SpanTexts)->Unit(benchmark::kMillisecond);

void BM_PlainTextOfEverything(benchmark::State& state) {
  const auto blocks = parse_markdown(large_document(false), false);
  const korvo::gui::text_input::MdPoint start{{0, 0}, 0};
  const korvo::gui::text_input::MdPoint end{{blocks.size(), 0}, 0};
  for (auto _ : state) benchmark::DoNotOptimize(plain_text(blocks, start, end));
}
BENCHMARK(BM_PlainTextOfEverything)->Unit(benchmark::kMillisecond);

}  // namespace
