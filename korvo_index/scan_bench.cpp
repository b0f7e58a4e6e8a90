// korvo_index/scan_bench.cpp — the first scan of a long history: 200 MiB of generated Claude Code
// transcript lines (user prompts, assistant turns with usage, large tool results) listed and
// sniffed as the first refresh of a machine does, and that refresh written into a fresh index.
// The history is generated into a temporary home on first use and removed at exit; with
// KORVO_INDEX_BENCH_DIR set it goes there and stays, so that other tools can be timed on the
// same files (grep -c '"usage":' -r DIR).
//   build/index-scan-bench/korvo_index/korvo_index_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "korvo_index/refresh.h"
#include "korvo_index/scan.h"
#include "korvo_index/store.h"

namespace {

namespace fs = std::filesystem;
using korvo_index::scan::list_local;
using korvo_index::scan::sniff_local;

constexpr std::uint64_t kHistoryBytes = 200ull << 20;
constexpr std::uint64_t kFileBytes = 2ull << 20;

// One turn of a session: a prompt, the assistant's tool call with its usage, the tool's result
// and the assistant's answer with usage, as Claude Code writes them.
std::string turn(int session, int n) {
  const std::string at = fmt::format("2026-01-{:02}T{:02}:{:02}:{:02}.000Z", 1 + session % 28,
                                     n / 60 % 24, n % 60, session % 60);
  const std::string result(2400 + (n * 37) % 1600, 'r');
  return fmt::format(
      R"({{"parentUuid":"p{0}","isSidechain":false,"userType":"external","cwd":"/work/app{1}","sessionId":"s{1}","version":"2.0.1","gitBranch":"main","type":"user","message":{{"role":"user","content":"Please look at step {0} of the build and fix what fails there"}},"uuid":"u{0}","timestamp":"{2}"}})"
      "\n"
      R"({{"parentUuid":"u{0}","isSidechain":false,"cwd":"/work/app{1}","sessionId":"s{1}","type":"assistant","message":{{"id":"msg_{1}_{0}a","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":[{{"type":"tool_use","id":"toolu_{0}","name":"Bash","input":{{"command":"make -C build step{0}","description":"Build step {0}"}}}}],"stop_reason":"tool_use","usage":{{"input_tokens":{3},"cache_creation_input_tokens":812,"cache_read_input_tokens":40211,"output_tokens":96,"service_tier":"standard"}}}},"uuid":"a{0}","timestamp":"{2}"}})"
      "\n"
      R"({{"parentUuid":"a{0}","isSidechain":false,"cwd":"/work/app{1}","sessionId":"s{1}","type":"user","message":{{"role":"user","content":[{{"tool_use_id":"toolu_{0}","type":"tool_result","content":"{4}","is_error":false}}]}},"uuid":"r{0}","timestamp":"{2}"}})"
      "\n"
      R"({{"parentUuid":"r{0}","isSidechain":false,"cwd":"/work/app{1}","sessionId":"s{1}","type":"assistant","message":{{"id":"msg_{1}_{0}b","type":"message","role":"assistant","model":"claude-sonnet-4-5-20250929","content":[{{"type":"text","text":"Step {0} builds now: the include path was missing."}}],"stop_reason":"end_turn","usage":{{"input_tokens":{3},"cache_creation_input_tokens":120,"cache_read_input_tokens":41023,"output_tokens":311,"service_tier":"standard"}}}},"uuid":"b{0}","timestamp":"{2}"}})"
      "\n",
      n, session, at, 3 + n % 50, result);
}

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
    if (!fs::exists(projects)) generate(projects);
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
  static void generate(const fs::path& projects) {
    std::uint64_t written = 0;
    for (int session = 0; written < kHistoryBytes; ++session) {
      const fs::path folder = projects / fmt::format("-work-app{}", session % 40);
      fs::create_directories(folder);
      std::ofstream out(folder / fmt::format("{:08x}-5b1d-4c8e-9a77-3d2e1f0a6b5c.jsonl", session),
                        std::ios::binary);
      std::uint64_t file_bytes = 0;
      for (int n = 0; file_bytes < kFileBytes; ++n) {
        const std::string lines = turn(session, n);
        out << lines;
        file_bytes += lines.size();
      }
      written += file_bytes;
    }
  }

  fs::path home_;
  bool keep_ = false;
  std::uint64_t bytes_ = 0;
};

const History& history() {
  static const History h;
  return h;
}

// Listing and sniffing every file, with the usage buckets the refresh builds from them.
void BM_FirstScan(benchmark::State& state) {
  const History& h = history();
  std::uint64_t turns = 0;
  for (auto _ : state) {
    for (const auto& file : list_local(h.home())) {
      auto sniffed = sniff_local(file.path, file.agent);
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
}
BENCHMARK(BM_FirstScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole first refresh of the machine into an empty index.db.
void BM_FirstRefresh(benchmark::State& state) {
  const History& h = history();
  const fs::path db = h.home() / "config/index.db";
  for (auto _ : state) {
    state.PauseTiming();
    korvo_index::store::wipe(db);
    auto index = korvo_index::store::Index::open(db);
    state.ResumeTiming();
    if (!index) {
      state.SkipWithError(index.error().message().c_str());
      return;
    }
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

}  // namespace
