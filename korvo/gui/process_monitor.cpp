/*
 * Turns cumulative readings into the shares and rates the process page shows, by comparing each
 * sample with the one before it. apply_sample is the entry point: it derives the interval, appends
 * to the history, groups the threads into rows and computes the counter rates. Only after that
 * does it store the new reading as the base for the next call, and this order matters because each
 * of those steps reads the previous values. All state lives in the caller's ProcessMonitor.
 */
#include "korvo/gui/process_monitor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvo::gui {
namespace {

using std::chrono::nanoseconds;

struct Role {
  // Both views point at string literals, so a ThreadRow can keep its role without a copy.
  std::string_view name;
  std::string_view role;
};

// Matched on a thread's full name (the kernel keeps 15 bytes; thread_name restores the rest).
constexpr Role kRoles[] = {
    {"main", "Windows, input and painting"},
    {"worker", "Runtime and renderer workers (unnamed)"},
    {"QXcbEventQueue", "X11 input events"},
    {"korvo-control-timeout", "Times out a control request"},
    {"korvo-ssh-stderr", "Reads an SSH command's errors"},
    {"korvo-remote-access", "Watches the remote-access service"},
    {"korvo-perf", "The KORVO_PERF counters"},
    {"korvo-events", "Listens to the daemon's events"},
    {"korvo-commands", "Runs tab and pane commands"},
    {"korvo-reconcile", "Polls agents, tabs and the status bar"},
    {"korvo-coalesce", "Joins bursts of daemon frames"},
    {"korvo-writer", "Writes to the daemon"},
    {"korvo-reader", "Reads the daemon's frames"},
    {"korvo-tolka-net", "Tolka network: korvo_p2p (ngtcp2)"},
    {"korvo-tolka", "Tolka poller: daemons, contacts, presence"},
};

double seconds_of(nanoseconds d) { return std::chrono::duration<double>(d).count(); }

// Percent of one core: `used` CPU time over `interval` of wall time; a negative use counts as 0.
float percent_of(nanoseconds used, nanoseconds interval) {
  if (used.count() <= 0) return 0;
  // 500 ms used in 1 s is 50, and 2 s used in 1 s is 200: several busy threads take the figure
  // past 100.
  return static_cast<float>(100.0 * seconds_of(used) / seconds_of(interval));
}

std::optional<nanoseconds> interval_since(const ProcessMonitor& m,
                                          std::chrono::steady_clock::time_point at) {
  // An equal instant is refused too, as percentages and rates divide by the interval.
  if (!m.previous_cpu || at <= m.previous_at) return std::nullopt;
  return std::chrono::duration_cast<nanoseconds>(at - m.previous_at);
}

std::vector<ThreadRow> group_threads(const ProcessMonitor& m, std::optional<nanoseconds> interval,
                                     std::uint64_t process_id,
                                     std::span<const korvo_client::process::ThreadUsage> threads) {
  std::vector<ThreadRow> rows;
  for (const auto& t : threads) {
    std::string_view name = t.name;
    if (name.empty()) name = t.id == process_id ? "main" : "worker";
    float percent = 0;
    if (interval) {
      // A thread not in the previous sample gets no share: its total may include time from before
      // the interval.
      if (auto before = m.previous_thread_cpu.find(t.id); before != m.previous_thread_cpu.end()) {
        percent = percent_of(t.cpu - before->second, *interval);
      }
    }
    auto row = std::ranges::find(rows, name, &ThreadRow::name);
    if (row == rows.end()) {
      rows.push_back({.name = std::string(name), .role = thread_role(name)});
      // push_back may move the rows and invalidate the iterator, so it is taken again from the
      // end.
      row = rows.end() - 1;
    }
    row->count += 1;
    if (t.running) row->running += 1;
    row->cpu_percent += percent;
    row->cpu_time += t.cpu;
  }
  std::ranges::stable_sort(rows, [](const ThreadRow& a, const ThreadRow& b) {
    // strong_order gives floats a total order, which the sort needs; a plain comparison would not
    // order a NaN.
    if (auto c = std::strong_order(a.cpu_percent, b.cpu_percent); c != 0) return c > 0;
    if (a.cpu_time != b.cpu_time) return a.cpu_time > b.cpu_time;
    // Names are unique among the rows, so this settles every remaining tie.
    return a.name < b.name;
  });
  return rows;
}

}  // namespace

std::string_view thread_role(std::string_view row_name) {
  for (const auto& r : kRoles) {
    if (r.name == row_name) return r.role;
  }
  return {};
}

void apply_sample(ProcessMonitor& m, std::chrono::steady_clock::time_point at,
                  std::uint64_t process_id, const korvo_client::process::ProcessUsage& reading,
                  std::span<const korvo_client::process::ThreadUsage> threads,
                  const MonitorCounters& counters) {
  const auto interval = interval_since(m, at);
  // An interval exists only when previous_cpu does, which is what allows the dereference.
  const float cpu = interval ? percent_of(reading.cpu - *m.previous_cpu, *interval) : 0.0f;

  m.history.push_back({reading.resident, cpu});
  while (m.history.size() > kProcessHistoryLength) m.history.pop_front();

  // Must come before previous_thread_cpu is replaced below; otherwise every thread would be
  // compared with itself and show 0.
  m.threads = group_threads(m, interval, process_id, threads);

  for (std::size_t i = 0; i < kMonitorCounterCount; ++i) {
    const std::uint64_t before = m.previous_counters[i];
    // The counters are unsigned, so a fall from 10 to 4 would wrap to a huge number without this
    // test.
    const std::uint64_t grown = counters[i] > before ? counters[i] - before : 0;
    m.rates[i] = interval ? static_cast<float>(static_cast<double>(grown) / seconds_of(*interval))
                          : 0.0f;
  }

  m.peak_cpu = std::max(m.peak_cpu, cpu);
  m.peak_resident = std::max(m.peak_resident, reading.resident);

  m.last = reading;
  // Starting from an empty map drops the threads that have ended.
  m.previous_thread_cpu.clear();
  for (const auto& t : threads) m.previous_thread_cpu[t.id] = t.cpu;
  m.previous_counters = counters;
  // Stored even when `at` is earlier than before: that sample shows zeros, and the next one is
  // measured from the new instant.
  m.previous_at = at;
  m.previous_cpu = reading.cpu;
}

}  // namespace korvo::gui
