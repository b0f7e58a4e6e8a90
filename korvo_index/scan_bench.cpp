// korvo_index/scan_bench.cpp — the first scan of a long history: 200 MiB of generated Claude Code
// transcript lines (generated_history.h) listed and sniffed as the first refresh of a machine
// does, on every usable core and on one, that refresh written into a fresh index, and, as the
// yardstick, GNU grep counting the usage lines of the same files. The history is generated into
// a temporary home on first use and removed at exit; with KORVO_INDEX_BENCH_DIR set it goes
// there and stays, so that other tools can be timed on the same files.
//   build/bench/korvo_index/korvo_index_bench --benchmark_filter='First|Grep'
//   taskset -c 0,1 build/bench/korvo_index/korvo_index_bench   # on two cores
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_index/generated_history.h"
#include "korvo_index/parallel_sniff.h"
#include "korvo_index/refresh.h"
#include "korvo_index/scan.h"
#include "korvo_index/store.h"

namespace {

namespace fs = std::filesystem;
using korvo_index::scan::list_local;
using korvo_index::scan::ListedFile;
using korvo_index::scan::sniff_local_files;
using korvo_index::scan::SniffOptions;

constexpr std::uint64_t kHistoryBytes = 200ull << 20;
constexpr std::uint64_t kFileBytes = 2ull << 20;

class History {
 public:
  History() {
    if (const char* keep = std::getenv("KORVO_INDEX_BENCH_DIR"); keep && *keep) {
      home_ = keep;
      keep_ = true;
    } else {
      std::string pattern = (fs::temp_directory_path() / "korvo-index-bench-XXXXXX").string();
      home_ = ::mkdtemp(pattern.data());
    }
    const fs::path projects = home_ / ".claude/projects";
    if (!fs::exists(projects)) {
      korvo_index::testing::write_generated_history(projects, kHistoryBytes, kFileBytes);
    }
    for (const auto& file : list_local(home_)) bytes_ += file.size;
  }
  History(const History&) = delete;
  History& operator=(const History&) = delete;
  ~History() {
    std::error_code ec;
    if (!keep_) fs::remove_all(home_, ec);
  }

  const fs::path& home() const { return home_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  fs::path home_;
  bool keep_ = false;
  std::uint64_t bytes_ = 0;
};

const History& history() {
  static const History h;
  return h;
}

// Listing and sniffing every file, with the usage buckets the refresh builds from them, on
// `workers` threads (0: every usable core, as the refresh does).
void BM_FirstScan(benchmark::State& state) {
  const History& h = history();
  const SniffOptions options{static_cast<std::size_t>(state.range(0))};
  std::uint64_t turns = 0;
  for (auto _ : state) {
    const std::vector<ListedFile> files = list_local(h.home());
    std::vector<const ListedFile*> each;
    for (const auto& file : files) each.push_back(&file);
    for (auto& sniffed : sniff_local_files(each, options)) {
      if (!sniffed) {
        state.SkipWithError(sniffed.error().message().c_str());
        return;
      }
      turns += sniffed->usage.size();
      benchmark::DoNotOptimize(korvo_index::scan::usage_buckets(sniffed->usage));
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(h.bytes() * state.iterations()));
  state.counters["turns"] = static_cast<double>(turns / state.iterations());
  state.counters["workers"] = static_cast<double>(
      options.workers > 0 ? options.workers : korvo_index::scan::usable_cores());
}
BENCHMARK(BM_FirstScan)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The whole first refresh of the machine into an empty index.db. Opening the file and closing
// it (SQLite then copies the write-ahead log into it) are not timed.
void BM_FirstRefresh(benchmark::State& state) {
  const History& h = history();
  const fs::path db = h.home() / "config/index.db";
  std::optional<korvo_index::store::Index> index;
  for (auto _ : state) {
    state.PauseTiming();
    index.reset();
    korvo_index::store::wipe(db);
    auto opened = korvo_index::store::Index::open(db);
    if (!opened) {
      state.SkipWithError(opened.error().message().c_str());
      return;
    }
    index.emplace(std::move(*opened));
    state.ResumeTiming();
    auto done = korvo_index::refresh::refresh(
        *index, "local",
        korvo_index::refresh::Source{korvo_index::refresh::Source::Local{h.home()}});
    if (!done) {
      state.SkipWithError(done.error().message().c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(h.bytes() * state.iterations()));
}
BENCHMARK(BM_FirstRefresh)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: GNU grep counting the usage lines of the same files, in the same run. Its output
// goes to a pipe, as grep answers at its first match when it sees its output is /dev/null.
void BM_GrepUsage(benchmark::State& state) {
  const History& h = history();
  const auto grep = korvo_client::Command("grep")
                        .arg("-c")
                        .arg(R"("usage":)")
                        .arg("-r")
                        .arg((h.home() / ".claude/projects").string());
  for (auto _ : state) {
    auto done = korvo_client::child_process::run(grep);
    if (!done || !done->success()) {
      state.SkipWithError("grep failed");
      return;
    }
    benchmark::DoNotOptimize(done->stdout_bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(h.bytes() * state.iterations()));
}
BENCHMARK(BM_GrepUsage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
