// korvo_client/idle_counters.cpp — the counters themselves: sequentially consistent adds, plain
// loads; a report may combine values from slightly different moments.
#include "korvo_client/idle_counters.h"

#include <atomic>

namespace korvo_client::idle {
namespace {

constinit std::array<std::atomic<std::uint64_t>, kCounterCount> g_counters{};
constinit std::atomic<bool> g_active{false};

}  // namespace

std::string_view key(Counter c) {
  switch (c) {
    case Counter::Ticks:
      return "ticks";
    case Counter::RepaintState:
      return "repaint-state";
    case Counter::RepaintMotion:
      return "repaint-motion";
    case Counter::TolkaWakes:
      return "tolka-wakes";
    case Counter::Renders:
      return "renders";
    case Counter::Frames:
      return "frames";
    case Counter::TolkaCalls:
      return "tolka-calls";
    case Counter::TolkaDials:
      return "tolka-dials";
  }
  return "?";
}

void add(Counter c, std::uint64_t n) { g_counters[static_cast<std::size_t>(c)].fetch_add(n); }

std::uint64_t read(Counter c) { return g_counters[static_cast<std::size_t>(c)].load(); }

std::array<std::uint64_t, kCounterCount> read_all() {
  std::array<std::uint64_t, kCounterCount> out{};
  for (std::size_t i = 0; i < kCounterCount; ++i) out[i] = g_counters[i].load();
  return out;
}

void set_active(bool active) { g_active.store(active); }
bool active() { return g_active.load(); }

}  // namespace korvo_client::idle
