// korvo/gui/process_monitor.h — what the process page shows of this client's own process, folded
// from one sample at a time: two minutes of CPU share and resident memory, the threads grouped by
// name with what each kind does, the peaks, and the per-second rates of the nine wake-up and
// network counters. One per window, on its UI thread; no clock is read here (the instant is
// passed in), so the update is tested with hand-made readings.
//   apply_sample(monitor, now, getpid(), *usage, threads, read_monitor_counters());
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo_client/process.h"

namespace korvo::gui {

// Two minutes of the one-second samples.
inline constexpr std::size_t kProcessHistoryLength = 120;

// The counters the page turns into rates, in this order: the network log's four kinds (chat,
// SSH, GitHub, HTTP), window ticks, repaints (both reasons summed), renders, daemon frames and
// the chat poller's wakes.
inline constexpr std::size_t kMonitorCounterCount = 9;
using MonitorCounters = std::array<std::uint64_t, kMonitorCounterCount>;
enum MonitorCounter : std::size_t {
  kTolkaCalls = 0,
  kSshCalls = 1,
  kGitHubCalls = 2,
  kHttpCalls = 3,
  kTicks = 4,
  kRepaints = 5,
  kRenders = 6,
  kFrames = 7,
  kTolkaWakes = 8,
};

struct HistorySample {
  std::uint64_t resident = 0;  // bytes
  float cpu_percent = 0;       // 100 is one core
};

// One kind of thread: every thread that carries `name`.
struct ThreadRow {
  std::string name;
  std::chrono::nanoseconds cpu_time{0};  // summed cumulative CPU time
  std::string_view role;                 // from the role table; empty when the name has none
  std::uint64_t count = 0;
  std::uint64_t running = 0;  // how many the system reported running at the sample
  float cpu_percent = 0;      // summed over the last interval
};

struct ProcessMonitor {
  std::deque<HistorySample> history;  // oldest first, at most kProcessHistoryLength
  std::vector<ThreadRow> threads;     // in display order
  std::optional<korvo_client::process::ProcessUsage> last;  // none until the first update
  std::unordered_map<std::uint64_t, std::chrono::nanoseconds> previous_thread_cpu;
  MonitorCounters previous_counters{};
  std::chrono::steady_clock::time_point previous_at{};
  // Present exactly when a previous sample exists.
  std::optional<std::chrono::nanoseconds> previous_cpu;
  std::uint64_t peak_resident = 0;
  std::array<float, kMonitorCounterCount> rates{};
  float peak_cpu = 0;
};

// What a thread of this name does; empty for a name the table does not hold.
std::string_view thread_role(std::string_view row_name);

// Folds one sample into `monitor`. `process_id` names the main thread (Linux gives it the process
// id; an unnamed main thread is the row "main", any other unnamed thread "worker"). Without a
// previous sample, or at the same or an earlier instant, every percentage and rate is 0.
void apply_sample(ProcessMonitor& monitor, std::chrono::steady_clock::time_point at,
                  std::uint64_t process_id, const korvo_client::process::ProcessUsage& reading,
                  std::span<const korvo_client::process::ThreadUsage> threads,
                  const MonitorCounters& counters);

}  // namespace korvo::gui
