// korvo/gui/text_input/field_highlight_bench.cpp — a keystroke to spans in the largest document
// the field highlights: 6,000 lines and close to 300 KB of Markdown with a JavaScript and a Python
// fence in every section. One character typed (and the next time taken back) in the middle,
// highlighted whole as a fresh field would and resumed from the field's cache.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "korvo/gui/text_input/field_highlight.h"

namespace korvo::gui::text_input {
namespace {

constexpr int kSections = 300;  // of 20 lines each

std::string section(int n, std::size_t filler) {
  const std::string s = std::to_string(n);
  std::string words;
  while (words.size() < filler) words += " lorem ipsum dolor";
  words.resize(filler);
  return "## Section " + s +
         "\n\n"
         "A paragraph with *emphasis*, **strong** words, `code " +
         s + "` and a [link](https://example.com/" + s + ")" + words +
         ".\n"
         "It goes on for a second line with ~~struck~~ text and an &amp; entity.\n\n"
         "- item " +
         s + "\n  - nested [ref][r" + s +
         "]\n- [x] done\n\n"
         "> quoted " +
         s +
         "\n\n"
         "```js\nconst v" +
         s + " = `t ${x}`; // c\nfunction f(a) { return a * " + s +
         "; }\n```\n\n"
         "```python\ndef g(x):\n    return f\"{x}-" +
         s + "\"\n```\n";
}

struct Document {
  std::string text, typed;  // `typed` has one more character
};

// Where to type: in the paragraph of the middle section, or in its JavaScript fence.
Document document(std::string_view where) {
  std::size_t bare = 0;
  for (int i = 0; i < kSections; ++i) bare += section(i, 0).size();
  const std::size_t filler = (kHighlightTextLimit - 64 - bare) / kSections;
  Document d;
  for (int i = 0; i < kSections; ++i) d.text += section(i, filler);
  d.text.pop_back();  // 6,000 lines: the last has no break
  const std::size_t middle = d.text.find("## Section " + std::to_string(kSections / 2));
  const std::size_t at = d.text.find(where, middle) + where.size();
  // Built by appending: GCC 12 misreads an insert into a long string as overlapping (-Wrestrict).
  d.typed.append(d.text, 0, at).append("x").append(d.text, at);
  return d;
}

constexpr const char* kPath = "notes/big.md";

void keystrokes_whole(benchmark::State& state, std::string_view where) {
  const Document d = document(where);
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    benchmark::DoNotOptimize(document_spans(kPath, typed ? d.typed : d.text));
  }
}

void keystrokes_resumed(benchmark::State& state, std::string_view where) {
  const Document d = document(where);
  std::shared_ptr<HighlightCache> cache;
  std::size_t spans = highlight_spans(std::string(kPath), d.text, cache).size();
  const std::optional<std::string> path = kPath;
  bool typed = false;
  for (auto _ : state) {
    typed = !typed;
    spans = highlight_spans(path, typed ? d.typed : d.text, cache).size();
    benchmark::DoNotOptimize(spans);
  }
  state.counters["spans"] = static_cast<double>(spans);
  state.counters["bytes"] = static_cast<double>(d.text.size());
}

void BM_KeystrokeWhole(benchmark::State& state) { keystrokes_whole(state, "**strong"); }
BENCHMARK(BM_KeystrokeWhole)->Unit(benchmark::kMillisecond);

void BM_KeystrokeResumed(benchmark::State& state) { keystrokes_resumed(state, "**strong"); }
BENCHMARK(BM_KeystrokeResumed)->Unit(benchmark::kMicrosecond);

void BM_KeystrokeResumedInFence(benchmark::State& state) { keystrokes_resumed(state, "// c"); }
BENCHMARK(BM_KeystrokeResumedInFence)->Unit(benchmark::kMicrosecond);

// A render without an edit: the cache answers after one comparison.
void BM_RenderWithoutEdit(benchmark::State& state) {
  const Document d = document("**strong");
  std::shared_ptr<HighlightCache> cache;
  const std::optional<std::string> path = kPath;
  highlight_spans(path, d.text, cache);
  for (auto _ : state) benchmark::DoNotOptimize(highlight_spans(path, d.text, cache).data());
}
BENCHMARK(BM_RenderWithoutEdit)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui::text_input
