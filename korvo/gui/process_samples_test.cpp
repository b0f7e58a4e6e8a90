#include "korvo/gui/process_samples.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/idle_counters.h"
#include "korvo_client/netlog.h"
#include "korvo_client/thread_name.h"

namespace korvo::gui {
namespace {

// The kernel's name of every thread of this process, by thread id (what `ps -L -o comm` shows).
std::map<std::uint64_t, std::string> kernel_names() {
  std::map<std::uint64_t, std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    names[std::stoull(entry.path().filename().string())] = name;
  }
  return names;
}

// VmRSS of /proc/self/status, in bytes.
std::uint64_t vm_rss() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) {
      std::istringstream in(line.substr(6));
      std::uint64_t kib = 0;
      in >> kib;
      return kib * 1024;
    }
  }
  return 0;
}

// CPU seconds the kernel has charged thread `tid`, from its stat line's utime and stime (what
// `top -H` reads).
double kernel_cpu_seconds(std::uint64_t tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream in(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 14; ++i) in >> field;  // state .. cmajflt
  double utime = 0, stime = 0;
  in >> utime >> stime;
  return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A named thread that spins (or idles) until the object goes.
class ProbeThread {
 public:
  ProbeThread(std::string name, bool spin)
      : thread_([this, name = std::move(name), spin] {
          korvo_client::thread_name::set_current(name);
          tid_ = static_cast<std::uint64_t>(::gettid());
          named_ = true;
          while (!done_) {
            if (!spin) std::this_thread::sleep_for(std::chrono::milliseconds(5));
          }
        }) {
    while (!named_) std::this_thread::yield();
  }
  ~ProbeThread() {
    done_ = true;
    thread_.join();
  }
  std::uint64_t tid() const { return tid_; }

 private:
  std::atomic<bool> named_{false}, done_{false};
  std::atomic<std::uint64_t> tid_{0};
  std::thread thread_;
};

const ThreadRow* row_named(const ProcessMonitor& m, std::string_view name) {
  auto it = std::ranges::find(m.threads, name, &ThreadRow::name);
  return it == m.threads.end() ? nullptr : &*it;
}

TEST(ProcessSamples, NamesAreTheFullNamesOfTheKernelsAndTheMainThreadIsMain) {
  ProbeThread probe("korvo-process-sample-probe", false);
  const auto reading = take_process_sample();
  const auto kernel = kernel_names();
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->process_id, static_cast<std::uint64_t>(::getpid()));
  ASSERT_FALSE(reading->threads.empty());
  bool probe_seen = false;
  for (const auto& t : reading->threads) {
    SCOPED_TRACE(t.name);
    auto it = kernel.find(t.id);
    if (it == kernel.end()) continue;  // a thread that ended in between
    if (t.id == reading->process_id) {
      EXPECT_EQ(t.name, "") << "the program's name is the main thread's";
    } else {
      EXPECT_EQ(t.name.substr(0, 15), it->second.substr(0, 15));
    }
    if (t.name == "korvo-process-sample-probe") probe_seen = true;
  }
  EXPECT_TRUE(probe_seen) << "the full name, not the kernel's 15 bytes";

  ProcessMonitor m;
  apply_sample(m, std::chrono::steady_clock::now(), reading->process_id, reading->usage,
               reading->threads, read_monitor_counters());
  ASSERT_NE(row_named(m, "main"), nullptr);
  EXPECT_EQ(row_named(m, "main")->count, 1u);
}

TEST(ProcessSamples, ResidentBytesAreTheKernelsVmRss) {
  // The sample and VmRSS are read a moment apart, and memory moves meanwhile (a sanitizer's
  // allocator maps and touches megabytes at a time): a sample counts only when VmRSS stood still
  // across it, and then it must read what the kernel read.
  constexpr std::uint64_t kStill = 256 << 10;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::uint64_t before = vm_rss();
    const auto reading = take_process_sample();
    const std::uint64_t after = vm_rss();
    ASSERT_TRUE(reading);
    if ((before > after ? before - after : after - before) > kStill) continue;
    SCOPED_TRACE(::testing::Message() << "VmRSS " << before << " then " << after);
    EXPECT_GE(reading->usage.resident + kStill, std::min(before, after));
    EXPECT_LE(reading->usage.resident, std::max(before, after) + kStill);
    return;
  }
  FAIL() << "VmRSS never stood still across a sample";
}

TEST(ProcessSamples, AThreadSpinningForThreeSecondsShowsAboutOneCore) {
  ProcessMonitor m;
  auto fold = [&] {
    auto r = take_process_sample();
    ASSERT_TRUE(r);
    apply_sample(m, std::chrono::steady_clock::now(), r->process_id, r->usage, r->threads,
                 read_monitor_counters());
  };
  ProbeThread spinner("korvo-spin-probe", true);
  const auto wall0 = std::chrono::steady_clock::now();
  const double kernel0 = kernel_cpu_seconds(spinner.tid());
  fold();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  fold();
  const double kernel_percent =
      100 * (kernel_cpu_seconds(spinner.tid()) - kernel0) /
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const ThreadRow* row = row_named(m, "korvo-spin-probe");
  ASSERT_NE(row, nullptr);
  // On an idle core the spinner has it all; on a loaded machine it gets what the kernel gives it,
  // and the row must say what top would (its ticks are 10 ms, so a few points apart).
  EXPECT_NEAR(row->cpu_percent, kernel_percent, 8);
  EXPECT_LE(row->cpu_percent, 110);
  if (kernel_percent >= 95) {
    EXPECT_GE(row->cpu_percent, 90);
  }
  EXPECT_GE(m.history.back().cpu_percent, row->cpu_percent - 1)
      << "the process's share holds the spinner's";
}

TEST(MonitorCounters, ReadInThePagesOrderAndBecomeItsRates) {
  namespace idle = korvo_client::idle;
  namespace netlog = korvo_client::netlog;
  const MonitorCounters before = read_monitor_counters();
  idle::add(idle::Counter::TolkaWakes);
  idle::add(idle::Counter::RepaintState);
  idle::add(idle::Counter::RepaintMotion, 2);
  netlog::note(netlog::Kind::GitHub, "pulls", "api.github.com");
  const MonitorCounters after = read_monitor_counters();
  EXPECT_EQ(after[kTolkaWakes] - before[kTolkaWakes], 1u);
  EXPECT_EQ(after[kRepaints] - before[kRepaints], 3u) << "both repaint reasons";
  EXPECT_EQ(after[kGitHubCalls] - before[kGitHubCalls], 1u);

  ProcessMonitor m;
  const auto t0 = std::chrono::steady_clock::now();
  apply_sample(m, t0, 1, {}, {}, before);
  apply_sample(m, t0 + std::chrono::seconds(1), 1, {}, {}, after);
  EXPECT_FLOAT_EQ(m.rates[kTolkaWakes], 1) << "the \"Tolka poller\" rate";
}

}  // namespace
}  // namespace korvo::gui
