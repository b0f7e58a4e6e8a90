// korvo/gui/perf.cpp — the performance switch, the timers of the UI thread and the idle reporter.
#include "korvo/gui/perf.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "korvo_client/key_trace.h"
#include "korvo_client/once.h"

namespace korvo::gui::perf {
namespace {

namespace idle = korvo_client::idle;
using std::chrono::nanoseconds;

// constinit rules out a run-time initialiser, so enabled() does not depend on the order in which
// static objects are set up. The environment is read by the lambda, not at load.
constinit korvo_client::Lazy<bool> g_enabled{
    [] { return enabled_from(std::getenv("KORVO_PERF")); }};
constinit korvo_client::OnceThread g_reporter;

// The two chat counters count from the reporter's start; the others from the process's.
constexpr std::size_t kFromReporterStart[] = {
    static_cast<std::size_t>(idle::Counter::TolkaCalls),
    static_cast<std::size_t>(idle::Counter::TolkaDials)};

// Each thread has its own accumulator, so counting needs no lock, but work counted on another
// thread does not show in the UI thread's line.
PerfStats& thread_stats() {
  thread_local PerfStats stats;
  return stats;
}

// No timer drives the output: a line appears when an operation arrives after the window is a
// second old, so a pause delays it until the next operation.
void count_now(Timed what, Clock::duration took) {
  if (auto line = count_at(thread_stats(), Clock::now(), what, took)) {
    std::fputs(line->c_str(), stderr);
  }
}

// Sleeps `left`, again for what remained when a signal cut the sleep short.
void sleep_through_signals(timespec left) {
  // nanosleep stores the unslept time in its second argument, so passing the same struct twice
  // resumes with the remainder. An error other than EINTR ends the wait.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// write may take only part of the bytes, so the loop sends the rest. A result of 0 counts as
// failure, which keeps the loop from spinning without progress.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool enabled_from(const char* korvo_perf) {
  return korvo_perf != nullptr && std::string_view(korvo_perf) != "0";
}

bool enabled() { return g_enabled.get(); }

std::optional<std::string> count_at(PerfStats& s, Clock::time_point now, Timed what,
                                    Clock::duration took) {
  if (!s.window_start) s.window_start = now;
  switch (what) {
    case Timed::Update:
      ++s.frames;
      break;
    case Timed::Render:
      ++s.renders;
      break;
    case Timed::GridBuild:
      ++s.grid_builds;
      s.grid_total += took;
      if (took > s.grid_max) s.grid_max = took;
      break;
  }
  if (now < *s.window_start + std::chrono::seconds(1)) return std::nullopt;
  // Rates use the window's real length: 90 renders in 1.5 s print as 60 renders/s. The check above
  // makes this at least 1, so the divisions are defined.
  const double t = std::chrono::duration<double>(now - *s.window_start).count();
  // A window may hold only renders or frames; the test avoids an integer division by zero.
  const Clock::duration average =
      s.grid_builds == 0 ? Clock::duration(0) : s.grid_total / s.grid_builds;
  std::string line = fmt::format(
      "korvo-perf: {:.0f} renders/s, {:.0f} grid builds/s (avg {}, max {}), {:.0f} frames/s\n",
      s.renders / t, s.grid_builds / t, compact_duration(average), compact_duration(s.grid_max),
      s.frames / t);
  // This also clears window_start, so the next window opens at the next operation and an idle gap
  // in between does not lower its rates.
  s = PerfStats{};
  return line;
}

void start_key_trace() { korvo_client::key_trace::start(); }

void note_painted() {
  korvo_client::key_trace::mark(korvo_client::key_trace::Stage::Painted);
  if (auto line = korvo_client::key_trace::finish()) std::fputs(line->c_str(), stderr);
}

void count_update() { count_now(Timed::Update, {}); }
void count_render() { count_now(Timed::Render, {}); }
void count_grid_build(Clock::duration took) {
  count_now(Timed::GridBuild, took < Clock::duration(0) ? Clock::duration(0) : took);
}

std::string compact_duration(Clock::duration d) {
  // A negative duration is raised to 0 before the conversion, which would otherwise turn it into a
  // huge unsigned number.
  const auto ns = static_cast<std::uint64_t>(std::max<std::int64_t>(
      0, std::chrono::duration_cast<nanoseconds>(d).count()));
  struct Unit {
    std::uint64_t size;
    int digits;
    const char* name;
  };
  constexpr Unit kUnits[] = {
      {1'000'000'000, 9, "s"}, {1'000'000, 6, "ms"}, {1'000, 3, "µs"}, {1, 0, "ns"}};
  for (const Unit& u : kUnits) {
    // The unit of size 1 is never skipped, so 0 still reaches it and gives "0ns".
    if (ns < u.size && u.size != 1) continue;
    std::string out = std::to_string(ns / u.size);
    if (const std::uint64_t rest = ns % u.size; rest != 0) {
      // The remainder is padded to the unit's digits: 1,050,000 ns leaves 50,000, written "050000"
      // and trimmed to "05", so the result is "1.05ms" and not "1.5ms". A nonzero remainder
      // guarantees a digit at which the trimming stops.
      std::string decimals = fmt::format("{:0{}}", rest, u.digits);
      while (decimals.back() == '0') decimals.pop_back();
      out += '.' + decimals;
    }
    return out + u.name;
  }
  return "0ns";
}

IdleSample idle_sample() { return IdleSample{idle::read_all(), idle::active()}; }

std::string idle_line(const IdleSample& before, const IdleSample& after) {
  std::string line = "korvo-idle:";
  for (std::size_t i = 0; i < idle::kCounterCount; ++i) {
    fmt::format_to(std::back_inserter(line), " {}={}", idle::key(static_cast<idle::Counter>(i)),
                   after.counts[i] - before.counts[i]);
  }
  line += after.active ? " active=true\n" : " active=false\n";
  return line;
}

void idle_report() {
  // All other counters start from zero here, so the first line shows everything they counted
  // before the reporter ran.
  IdleSample baseline{};
  const IdleSample start = idle_sample();
  for (std::size_t i : kFromReporterStart) baseline.counts[i] = start.counts[i];
  for (;;) {
    sleep_through_signals(timespec{1, 0});
    const IdleSample now = idle_sample();
    if (!write_all(STDERR_FILENO, idle_line(baseline, now))) return;
    // The printed sample itself becomes the baseline, so counts made while the line was being
    // written fall into the next one and none are lost.
    baseline = now;
  }
}

void start_reporter() { g_reporter.ensure("korvo-perf", idle_report); }

}  // namespace korvo::gui::perf
