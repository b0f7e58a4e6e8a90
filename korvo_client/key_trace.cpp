#include "korvo_client/key_trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

namespace korvo_client::key_trace {
namespace {

constexpr const char* kStageNames[kStageCount] = {"sent",    "read",     "handed", "woken",
                                                  "drained", "rendered", "painted"};

// Nanoseconds on the steady clock, 0 for none. A diagnostic: a mark racing a new start may land
// in either trace.
std::atomic<std::int64_t> g_key{0};
std::array<std::atomic<std::int64_t>, kStageCount> g_stages{};

std::int64_t ns_of(Clock::time_point at) {
  // Never 0, which means none.
  return std::max<std::int64_t>(
      1, std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
}

}  // namespace

void start() { start_at(Clock::now()); }

void start_at(Clock::time_point at) {
  g_key.store(0, std::memory_order_relaxed);
  for (auto& stage : g_stages) stage.store(0, std::memory_order_relaxed);
  g_key.store(ns_of(at), std::memory_order_release);
}

void mark(Stage stage) {
  if (g_key.load(std::memory_order_relaxed) == 0) return;
  mark_at(stage, Clock::now());
}

void mark_at(Stage stage, Clock::time_point at) {
  const std::int64_t key = g_key.load(std::memory_order_acquire);
  const std::int64_t now = ns_of(at);
  if (key == 0 || now < key) return;
  std::int64_t none = 0;
  g_stages[static_cast<std::size_t>(stage)].compare_exchange_strong(none, now,
                                                                    std::memory_order_relaxed);
}

std::optional<std::string> finish() {
  std::int64_t key = g_key.load(std::memory_order_acquire);
  if (key == 0 || g_stages[static_cast<std::size_t>(Stage::Drained)].load() == 0) {
    return std::nullopt;
  }
  // One caller ends the trace; `key` keeps its start.
  if (std::int64_t open = key; !g_key.compare_exchange_strong(open, 0)) return std::nullopt;
  std::string line = "korvo-key:";
  const char* separator = " ";
  for (std::size_t i = 0; i < kStageCount; ++i) {
    const std::int64_t at = g_stages[i].load(std::memory_order_relaxed);
    if (at == 0) continue;
    fmt::format_to(std::back_inserter(line), "{}{} +{:.1f}ms", separator, kStageNames[i],
                   static_cast<double>(at - key) / 1e6);
    separator = ", ";
  }
  line += '\n';
  return line;
}

}  // namespace korvo_client::key_trace
