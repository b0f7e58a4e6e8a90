// The find bar's per-render recompute on a 1 MiB document: cached (same query and revision),
// and fresh (a new revision each time).
#include <string>

#include <benchmark/benchmark.h>

#include "korvo/gui/file_find.h"

namespace korvo::gui::file_find {
namespace {

std::string mebibyte_of_prose() {
  const std::string line = "The quick brown fox jumps over the lazy dog, note 42.\n";
  std::string text;
  while (text.size() + line.size() <= (1u << 20)) text += line;
  return text;
}

void BM_RefreshCached(benchmark::State& state) {
  text_input::SharedText doc(mebibyte_of_prose());
  FindState find;
  open(find, "lazy", doc);
  for (auto _ : state) benchmark::DoNotOptimize(refresh(find, "lazy", doc));
}
BENCHMARK(BM_RefreshCached);

void BM_RefreshFresh(benchmark::State& state) {
  text_input::SharedText doc(mebibyte_of_prose());
  FindState find;
  open(find, "lazy", doc);
  for (auto _ : state) {
    find.cache_key.reset();  // what a new revision of the text causes
    benchmark::DoNotOptimize(refresh(find, "lazy", doc));
  }
}
BENCHMARK(BM_RefreshFresh);

}  // namespace
}  // namespace korvo::gui::file_find
