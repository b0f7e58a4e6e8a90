#include "korvo/gui/process_samples.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/thread_name.h"

namespace korvo::gui {
namespace {

// The kernel's name of every thread of this process, by thread id (what `ps -T -o comm=` shows).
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

TEST(ProcessSamples, ThreadNamesAreTheFullNamesOfTheKernelsPrefixes) {
  std::atomic<bool> named{false}, done{false};
  std::thread worker([&] {
    korvo_client::thread_name::set_current("korvo-process-sample-probe");
    named = true;
    while (!done) std::this_thread::yield();
  });
  while (!named) std::this_thread::yield();

  const auto sample = take_process_sample(std::chrono::steady_clock::now());
  const auto kernel = kernel_names();
  done = true;
  worker.join();

  ASSERT_TRUE(sample);
  EXPECT_GT(sample->usage.resident, 0u);
  ASSERT_FALSE(sample->threads.empty());
  bool probe_seen = false;
  for (const auto& t : sample->threads) {
    SCOPED_TRACE(t.name);
    auto it = kernel.find(t.id);
    if (it == kernel.end()) continue;  // a thread that ended in between
    EXPECT_EQ(t.name.substr(0, 15), it->second.substr(0, 15));
    if (t.name == "korvo-process-sample-probe") probe_seen = true;
  }
  EXPECT_TRUE(probe_seen) << "the full name, not the kernel's 15 bytes";
}

TEST(ProcessSamples, TheHistoryKeepsTheNewestSamples) {
  ProcessHistory history;
  const auto t0 = std::chrono::steady_clock::time_point{};
  for (std::size_t i = 0; i < kProcessHistoryLength + 5; ++i) {
    ProcessSample s;
    s.at = t0 + std::chrono::seconds(i);
    history.push(std::move(s));
  }
  ASSERT_EQ(history.samples().size(), kProcessHistoryLength);
  EXPECT_EQ(history.samples().front().at, t0 + std::chrono::seconds(5));
}

}  // namespace
}  // namespace korvo::gui
