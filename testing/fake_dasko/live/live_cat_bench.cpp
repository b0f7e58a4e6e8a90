// testing/fake_dasko/live/live_cat_bench.cpp — `cat` of a 50 MB text file in a 240 x 70 pane of
// the live daemon, read by the client library's own session connection and surface, as a
// window reads it (everything but the painting): the time until the line after the file shows,
// and how many screen messages and bytes the daemon sent for it. The daemon and the client run
// in this process; the shell and cat in its pseudo terminal.
//   build/bench/testing/fake_dasko/live/fake_dasko_live_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "korvo_client/connection.h"
#include "korvo_client/surface.h"
#include "testing/bench_once.h"
#include "testing/fake_dasko/live/live_server.h"
#include "testing/fake_dasko/unix_listener.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko::live {
namespace {

namespace fs = std::filesystem;
namespace cm = korvo_client::client_message;
namespace sm = korvo_client::server_message;
using Clock = std::chrono::steady_clock;

// 50 MB; 1 MB in ctest's single run, which only shows that the case runs.
const std::uint64_t kFileBytes = korvo_testing::bench_once() ? 1ull << 20 : 50ull << 20;
// The pane's inside; the daemon's screen adds its sidebar band, the box and its two hidden rows.
constexpr std::uint16_t kPaneColumns = 240, kPaneRows = 70;
constexpr std::uint16_t kBand = 32;

// 50 MB of lines a little shorter than the pane, so that every line scrolls the screen.
void write_text(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  std::string line;
  for (std::uint64_t written = 0, n = 0; written < kFileBytes; ++n) {
    line = fmt::format(
        "{:08} the quick brown fox jumps over the lazy dog, line after line of a long log file\n",
        n);
    out << line;
    written += line.size();
  }
}

bool shows(const korvo_client::surface::Surface& s, std::string_view text) {
  if (!s.frame) return false;
  const auto& f = *s.frame;
  for (std::uint16_t r = 0; r < f.height; ++r) {
    std::string row;
    for (std::uint16_t c = 0; c < f.width; ++c)
      row += std::string_view(f.cells[std::size_t{r} * f.width + c].symbol);
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

class Rig {
 public:
  Rig() {
    write_text(dir_.path() / "big.txt");
    const fs::path home = dir_.path() / "dasko";
    const fs::path session_dir = home / "sessions" / "bench";
    fs::create_directories(session_dir);
    log_.emplace(*EventLog::open(session_dir / "fake-dasko.log"));
    auto plan = plan_live("bench", home, session_dir, dir_.path());
    plan->options.shell = "/bin/sh";
    plan->options.environment.push_back("PS1=$ ");
    auto client = listen_unix(session_dir / "dasko-client.sock");
    auto api = listen_unix(session_dir / "dasko.sock");
    servers_ = *LiveServers::start(*std::move(client), *std::move(api), *plan, *log_);
    const std::uint16_t columns = kBand + kPaneColumns + 2, rows = kPaneRows + 4;
    connection_.emplace(*korvo_client::Connection::open(
        korvo_client::ConnectTarget{std::nullopt, session_dir / "dasko-client.sock"}, columns,
        rows));
    (void)connection_->send(cm::Resize{columns, rows, 8, 17});
    // The prompt: a row's text leaves out its blank cells, the space after "$" among them.
    read_until("$");
  }

  // One cat of the file; false when the marker never showed.
  bool cat(int n) {
    // The command line itself shows "done-%s"; only printf's output is "done-<n>".
    (void)connection_->send(cm::Paste{
        fmt::format("cat {}; printf 'done-%s\\n' {}\n", (dir_.path() / "big.txt").string(), n)});
    return read_until(fmt::format("done-{}", n));
  }

  std::uint64_t screens() const { return screens_; }

 private:
  // Applies what arrives until `text` shows on the screen; at most two minutes.
  bool read_until(std::string_view wanted) {
    const auto deadline = Clock::now() + std::chrono::minutes(2);
    while (Clock::now() < deadline) {
      auto events = connection_->recv_timeout(std::chrono::milliseconds(100));
      if (!events) return false;
      for (auto& e : *events) {
        if (auto* msg = std::get_if<korvo_client::ServerMessage>(&e)) {
          if (std::holds_alternative<sm::FrameData>(*msg) ||
              std::holds_alternative<sm::FrameDiff>(*msg)) {
            ++screens_;
          }
          surface_.apply_owned(std::move(*msg));
        }
      }
      if (shows(surface_, wanted)) return true;
    }
    return false;
  }

  TempDir dir_;
  std::optional<EventLog> log_;
  std::unique_ptr<LiveServers> servers_;
  std::optional<korvo_client::Connection> connection_;
  korvo_client::surface::Surface surface_;
  std::uint64_t screens_ = 0;
};

void BM_Cat50MBThroughTheLiveDaemon(benchmark::State& state) {
  Rig rig;
  int n = 0;
  std::uint64_t screens = 0;
  for (auto _ : state) {
    const std::uint64_t before = rig.screens();
    if (!rig.cat(++n)) {
      state.SkipWithError("the line after the file never showed");
      return;
    }
    screens += rig.screens() - before;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(kFileBytes * state.iterations()));
  state.counters["screens"] =
      static_cast<double>(screens) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Cat50MBThroughTheLiveDaemon)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench_iterations(3));

}  // namespace
}  // namespace korvo_testing::fake_dasko::live
