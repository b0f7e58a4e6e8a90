// korvo/gui/highlight/textmate/textmate_bench.cpp — the grammar engine's costs: parsing the
// reference corpus (one file per language the editor relies on) and a 300 KB Markdown file with
// warm rules, and the first use of the compiled-in set and of Markdown in it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace korvo::gui::highlight::textmate {
namespace {

struct Text {
  std::string key;
  std::vector<std::string> lines;  // each with its "\n"
  std::size_t bytes = 0;
};

Text split(std::string key, std::string_view text) {
  Text t{std::move(key), {}, text.size()};
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    t.lines.emplace_back(text.substr(0, nl));
    t.lines.back().push_back('\n');
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
  }
  return t;
}

std::string read_corpus(const std::string& name) {
  std::ifstream in(std::filesystem::path(KORVO_TM_CORPUS_DIR) / name, std::ios::binary);
  if (!in) std::abort();
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<Text>& corpus() {
  static const std::vector<Text> texts = [] {
    const std::pair<const char*, const char*> kFiles[] = {
        {"notes.md", "md"},        {"component.jsx", "js"},   {"service.ts", "js"},
        {"settings.json", "json"}, {"pipeline.yaml", "yaml"}, {"lib.rs", "rs"},
        {"main.c", "c"},           {"widget.cpp", "cpp"},     {"script.py", "py"},
        {"deploy.sh", "sh"},       {"server.go", "go"},       {"change.diff", "diff"},
    };
    std::vector<Text> out;
    for (const auto& [file, key] : kFiles) out.push_back(split(key, read_corpus(file)));
    return out;
  }();
  return texts;
}

// A 300 KB document of the kinds of blocks READMEs and notes hold, each section numbered so the
// text does not repeat exactly.
const Text& markdown_300k() {
  static const Text text = [] {
    std::string doc = read_corpus("notes.md");
    for (int i = 0; doc.size() < 300 * 1024; ++i) {
      const std::string n = std::to_string(i);
      doc += "\n## Section " + n +
             "\n\n"
             "A paragraph with *emphasis*, **strong** words, `code " +
             n + "`, a [link](https://example.com/" + n + " \"title\") and <kbd>Ctrl</kbd>+<kbd>" +
             n +
             "</kbd>. Accents: café, naïve; 😀.\n"
             "It goes on for a second line with ~~struck~~ text and an &amp; entity.\n\n"
             "- item " +
             n + "\n  - nested [ref][r" + n +
             "]\n    1. deeper\n- [x] done\n\n"
             "> quoted " +
             n +
             "\n> > nested\n\n"
             "```js\nconst v" +
             n + " = `t ${x}`; // c\nfunction f(a) { return a * " + n +
             "; }\n```\n\n"
             "```python\ndef g(x):\n    return f\"{x}-" +
             n +
             "\"\n```\n\n"
             "| a | b |\n|---|---|\n| " +
             n +
             " | x |\n\n"
             "[r" +
             n + "]: https://example.com/r" + n + "\n";
    }
    return split("md", doc);
  }();
  return text;
}

std::size_t parse(const Syntax& syntax, const Text& text) {
  ParseState state(syntax);
  std::size_t ops = 0;
  for (const std::string& line : text.lines) {
    auto result = state.parse_line(line);
    if (!result) {
      state = ParseState(syntax);
      continue;
    }
    ops += result->size();
  }
  return ops;
}

void BM_CorpusWarm(benchmark::State& state) {
  const SyntaxSet& set = default_syntax_set();
  std::size_t bytes = 0;
  for (const Text& t : corpus()) {
    parse(*set.find_by_extension(t.key), t);  // compiles what the texts need
    bytes += t.bytes;
  }
  for (auto _ : state) {
    for (const Text& t : corpus())
      benchmark::DoNotOptimize(parse(*set.find_by_extension(t.key), t));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_CorpusWarm)->Unit(benchmark::kMillisecond);

void BM_Markdown300KWarm(benchmark::State& state) {
  const Syntax& md = *default_syntax_set().find_by_extension("md");
  parse(md, markdown_300k());
  for (auto _ : state) benchmark::DoNotOptimize(parse(md, markdown_300k()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * markdown_300k().bytes));
}
BENCHMARK(BM_Markdown300KWarm)->Unit(benchmark::kMillisecond);

// A set of its own each time: reading the manifest of the compiled-in set.
void BM_FirstUseOfTheSet(benchmark::State& state) {
  for (auto _ : state) {
    auto set = SyntaxSet::build_default();
    benchmark::DoNotOptimize(set);
  }
}
BENCHMARK(BM_FirstUseOfTheSet)->Unit(benchmark::kMicrosecond);

// A fresh set, then the first Markdown line of a text: Markdown's grammar read, its rules built
// and the patterns the line needs compiled. Then the rest of notes.md, which reaches the grammars
// of its fences.
void BM_FirstUseOfMarkdown(benchmark::State& state) {
  const Text& notes = corpus()[0];
  for (auto _ : state) {
    state.PauseTiming();
    auto set = SyntaxSet::build_default();
    state.ResumeTiming();
    ParseState parser(*(*set)->find_by_extension("md"));
    benchmark::DoNotOptimize(parser.parse_line(notes.lines[0]));
    state.PauseTiming();
    set = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstUseOfMarkdown)->Unit(benchmark::kMillisecond);

void BM_FirstUseOfMarkdownWholeNotes(benchmark::State& state) {
  const Text& notes = corpus()[0];
  for (auto _ : state) {
    state.PauseTiming();
    auto set = SyntaxSet::build_default();
    state.ResumeTiming();
    benchmark::DoNotOptimize(parse(*(*set)->find_by_extension("md"), notes));
    state.PauseTiming();
    set = {};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstUseOfMarkdownWholeNotes)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvo::gui::highlight::textmate
