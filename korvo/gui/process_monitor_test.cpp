/*
 * Checks the monitor's arithmetic with hand-made readings, without a real clock or process. Each
 * table case builds a list of updates, which the loop at the end of the test folds in order into a
 * fresh monitor before the case's check looks at the result. A separate test covers the lookup of
 * thread roles.
 */
#include "korvo/gui/process_monitor.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::process::ProcessUsage;
using korvo_client::process::ThreadUsage;
using Clock = std::chrono::steady_clock;

// The same value as a new monitor's previous_at, so cases that start here also show that a first
// sample is recognised by the missing previous_cpu and not by the time.
constexpr Clock::time_point kT0{};
// An unnamed thread with id 5 is therefore the main thread in every case.
constexpr std::uint64_t kPid = 5;

// The default resident size is 1 MiB, for cases where memory does not matter.
ProcessUsage usage(std::chrono::nanoseconds cpu, std::uint64_t resident = 1 << 20) {
  return {.cpu = cpu, .resident = resident, .threads = 1};
}

// Takes the id before the CPU time, while ThreadUsage declares them the other way round.
ThreadUsage thread(std::string name, std::uint64_t id, std::chrono::nanoseconds cpu,
                   bool running = false) {
  return {.name = std::move(name), .cpu = cpu, .id = id, .running = running};
}

struct Update {
  Clock::time_point at;
  ProcessUsage reading;
  // The defaults let a case leave out the threads and counters it does not test.
  std::vector<ThreadUsage> threads = {};
  MonitorCounters counters = {};
};

TEST(ApplySample, FoldsEachUpdateAsTheMonitorRules) {
  const struct Case {
    std::string_view name;
    std::function<std::vector<Update>()> updates;
    std::function<void(const ProcessMonitor&)> check;
  } kCases[] = {
      {"the first update has no interval",
       [] {
         // Time, CPU, memory and two counters are all above zero, so a rate measured from zero
         // instead of from a previous sample would show up.
         return std::vector<Update>{{kT0 + 3s, usage(2s, 7000), {thread("", kPid, 1s)},
                                     MonitorCounters{4, 0, 0, 0, 100}}};
       },
       [](const ProcessMonitor& m) {
         ASSERT_EQ(m.history.size(), 1u);
         EXPECT_EQ(m.history.back().cpu_percent, 0);
         EXPECT_EQ(m.history.back().resident, 7000u);
         ASSERT_EQ(m.threads.size(), 1u);
         EXPECT_EQ(m.threads[0].cpu_percent, 0);
         for (float r : m.rates) EXPECT_EQ(r, 0);
         EXPECT_EQ(m.peak_resident, 7000u);
         EXPECT_TRUE(m.last && m.previous_cpu);
       }},
      {"two updates at one instant",
       [] {
         // CPU time and two counters grow while the clock stands still; dividing by that interval
         // would give infinity.
         return std::vector<Update>{{kT0 + 1s, usage(1s), {}, {}},
                                    {kT0 + 1s, usage(2s), {}, MonitorCounters{9, 9}}};
       },
       [](const ProcessMonitor& m) {
         ASSERT_EQ(m.history.size(), 2u);
         EXPECT_EQ(m.history.back().cpu_percent, 0);
         for (float r : m.rates) EXPECT_EQ(r, 0);
       }},
      {"130 updates keep the newest 120",
       [] {
         std::vector<Update> u;
         for (int i = 0; i < 130; ++i) {
           // Resident sizes run from 1000 to 1129, so each entry is recognisable: dropping the ten
           // oldest leaves 1010 at the front.
           u.push_back({kT0 + std::chrono::seconds(i), usage(0s, 1000 + i), {}, {}});
         }
         return u;
       },
       [](const ProcessMonitor& m) {
         ASSERT_EQ(m.history.size(), kProcessHistoryLength);
         EXPECT_EQ(m.history.front().resident, 1010u);
         EXPECT_EQ(m.history.back().resident, 1129u);
       }},
      {"unnamed threads: the process id's is main, the others workers",
       [] {
         // Id 5 equals kPid and becomes "main"; 9 and 12 share "worker" with 1 s each. All shares
         // are 0, so the 3 s of "main" put it ahead of the workers' 2 s.
         return std::vector<Update>{
             {kT0, usage(0s), {thread("", 5, 3s), thread("", 9, 1s, true), thread("", 12, 1s)}}};
       },
       [](const ProcessMonitor& m) {
         ASSERT_EQ(m.threads.size(), 2u);
         EXPECT_EQ(m.threads[0].name, "main");
         EXPECT_EQ(m.threads[0].count, 1u);
         EXPECT_EQ(m.threads[0].role, "Windows, input and painting");
         EXPECT_EQ(m.threads[1].name, "worker");
         EXPECT_EQ(m.threads[1].count, 2u);
         EXPECT_EQ(m.threads[1].running, 1u);
         EXPECT_EQ(m.threads[1].cpu_time, 2s);
       }},
      {"two readers are one row with their role",
       [] {
         return std::vector<Update>{{kT0,
                                     usage(0s),
                                     {thread("korvo-reader", 20, 1s), thread("", kPid, 1s),
                                      thread("korvo-reader", 21, 1s)}}};
       },
       [](const ProcessMonitor& m) {
         ASSERT_EQ(m.threads.size(), 2u);
         // Finds the row by name, so this case does not depend on the sort order.
         const ThreadRow& reader = m.threads[0].name == "korvo-reader" ? m.threads[0] : m.threads[1];
         EXPECT_EQ(reader.count, 2u);
         EXPECT_EQ(reader.role, "Reads the daemon's frames");
       }},
      {"rows order by CPU share, then CPU time, then name",
       [] {
         // Over one second c uses 4 s (400) and d 500 ms (50), while the others use nothing. Of
         // those, e leads with 3 s in total, and a and b tie at 1 s and fall back to their names.
         return std::vector<Update>{
             {kT0, usage(0s), {thread("b", 30, 1s), thread("a", 31, 1s), thread("c", 32, 1s),
                               thread("d", 33, 1s), thread("e", 34, 3s)}},
             {kT0 + 1s, usage(1s), {thread("b", 30, 1s), thread("a", 31, 1s), thread("c", 32, 5s),
                                    thread("d", 33, 1500ms), thread("e", 34, 3s)}}};
       },
       [](const ProcessMonitor& m) {
         std::vector<std::string> order;
         for (const auto& r : m.threads) order.push_back(r.name);
         EXPECT_EQ(order, (std::vector<std::string>{"c", "d", "e", "a", "b"}));
         EXPECT_FLOAT_EQ(m.threads[0].cpu_percent, 400);
         EXPECT_FLOAT_EQ(m.threads[1].cpu_percent, 50);
         // Comes from the process's own reading, 0 s to 1 s, and not from the sum of the rows,
         // which would be 450.
         EXPECT_FLOAT_EQ(m.history.back().cpu_percent, 100);
       }},
      {"a falling counter rates 0, a rising one its growth per second",
       [] {
         // The first counter falls from 10 to 4 and must rate 0; the fifth grows by 10 in 2 s,
         // which is 5 per second.
         return std::vector<Update>{{kT0, usage(0s), {}, MonitorCounters{10, 0, 0, 0, 40}},
                                    {kT0 + 2s, usage(0s), {}, MonitorCounters{4, 0, 0, 0, 50}}};
       },
       [](const ProcessMonitor& m) {
         EXPECT_EQ(m.rates[kTolkaCalls], 0);
         EXPECT_FLOAT_EQ(m.rates[kTicks], 5);
       }},
      {"a new thread adds its time but no share",
       [] {
         // Thread 41 appears only in the second sample. Its 9 s join the row's total of 10 s, but
         // counting them as use within the one-second interval would show 900 percent.
         return std::vector<Update>{
             {kT0, usage(0s), {thread("x", 40, 1s)}},
             {kT0 + 1s, usage(0s), {thread("x", 40, 1s), thread("x", 41, 9s)}}};
       },
       [](const ProcessMonitor& m) {
         ASSERT_EQ(m.threads.size(), 1u);
         EXPECT_EQ(m.threads[0].cpu_percent, 0);
         EXPECT_EQ(m.threads[0].cpu_time, 10s);
         EXPECT_EQ(m.threads[0].role, "");
       }},
      {"a CPU time that went back counts as none; the peak stays",
       [] {
         // The second update uses 2 s in 1 s and sets the peak of 200. In the third the CPU time
         // drops from 2 s to 1 s and memory from 30 to 20, and neither may lower a peak.
         return std::vector<Update>{{kT0, usage(0s, 10)},
                                    {kT0 + 1s, usage(2s, 30)},
                                    {kT0 + 2s, usage(1s, 20)}};
       },
       [](const ProcessMonitor& m) {
         EXPECT_EQ(m.history.back().cpu_percent, 0);
         EXPECT_FLOAT_EQ(m.peak_cpu, 200);
         EXPECT_EQ(m.peak_resident, 30u);
       }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new monitor for each case, so no history or peak carries over.
    ProcessMonitor m;
    for (const auto& u : c.updates()) {
      apply_sample(m, u.at, kPid, u.reading, u.threads, u.counters);
    }
    // A failed ASSERT inside a check returns from that lambda only, so the remaining cases still
    // run.
    c.check(m);
  }
}

// One name in the table is the beginning of another, and "korvo-tolka-ne" is one letter short of
// an entry, so a prefix match would give wrong roles here.
TEST(ThreadRole, MatchesWholeNamesOnly) {
  EXPECT_EQ(thread_role("korvo-tolka"), "Tolka poller: daemons, contacts, presence");
  EXPECT_EQ(thread_role("korvo-tolka-net"), "Tolka network: korvo_p2p (ngtcp2)");
  EXPECT_EQ(thread_role("QXcbEventQueue"), "X11 input events");
  EXPECT_EQ(thread_role("korvo-tolka-ne"), "");
  EXPECT_EQ(thread_role("CVDisplayLink"), "");
}

}  // namespace
}  // namespace korvo::gui
