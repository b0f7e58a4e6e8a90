// korvo/gui/window_helpers_bench.cpp — the window helpers that run on every tick or render: the
// right sidebar's spring reads, the toast stack's aging and the sidebar's agent order.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/sort_orders.h"
#include "korvo/gui/toasts.h"

namespace {

using korvo::gui::Instant;
const Instant kT0 = Instant(std::chrono::hours(1));

// One render's reads of a motion whose three springs all run.
void BM_LayoutMotionReads(benchmark::State& state) {
  korvo::gui::LayoutMotion m;
  m.open = true;
  m.width = 400;
  m.width_override = 760;
  m.expanded_width = 1400;
  m.open_spring = {kT0, 0, 1};
  m.expand_spring = {kT0, 0, 1};
  m.width_spring = {kT0, 400, 760};
  Instant now = kT0;
  for (auto _ : state) {
    now += std::chrono::microseconds(100);
    if (now > kT0 + std::chrono::milliseconds(450)) now = kT0;
    benchmark::DoNotOptimize(m.right_sidebar_width(now) + m.occupied_width(now));
  }
}
BENCHMARK(BM_LayoutMotionReads);

// A pump run over four live toasts and four fading ones.
void BM_ToastsTick(benchmark::State& state) {
  korvo::gui::Toasts toasts(kT0);
  for (int i = 0; i < 8; ++i) {
    toasts.push(korvo::gui::ToastLevel::Info, std::nullopt, "notice " + std::to_string(i), kT0);
  }
  Instant now = kT0;
  for (auto _ : state) {
    now += std::chrono::nanoseconds(1);  // ages nothing away within the run
    benchmark::DoNotOptimize(toasts.tick(now, true, false));
  }
}
BENCHMARK(BM_ToastsTick);

class Statuses : public korvo::gui::AgentStatusSince {
 public:
  std::optional<Instant> agent_status_since(std::string_view,
                                            std::string_view agent) const override {
    if (agent.size() % 3 == 0) return std::nullopt;
    return kT0 + std::chrono::seconds(static_cast<long>(agent.back()));
  }
};

// The sidebar's order of 50 agents, as one render computes it.
void BM_SortSidebarAgents50(benchmark::State& state) {
  const char* kStatuses[] = {"blocked", "done", "working", "idle", "waiting"};
  std::vector<korvo::gui::SidebarAgentEntry> entries;
  for (int i = 0; i < 50; ++i) {
    entries.push_back({i % 4 == 0 ? std::optional<std::string>("mini") : std::nullopt,
                       {.pane = "pane-" + std::to_string(i), .status = kStatuses[i % 5]}});
  }
  Statuses statuses;
  for (auto _ : state) {
    auto copy = entries;
    korvo::gui::sort_sidebar_agents(copy, statuses);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_SortSidebarAgents50);

}  // namespace
