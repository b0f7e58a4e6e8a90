// korvo/gui/tolka_chat/chat_sync_bench.cpp — sync_list over an agent conversation of 500 lines
// with 1,000 tool calls: the same snapshot again (a tick with nothing new), one running tool's
// output grown, and a full rebuild (another thread's snapshot each time).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>

#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_sync.h"
#include "korvo/settings.h"
#include "korvo_ui/app.h"

namespace {

namespace tk = korvo_client::tolka;
using korvo::gui::ChatSocial;
using korvo::gui::tolka_chat::ChatState;

constexpr std::size_t kLines = 500;
constexpr std::size_t kCallsPerAssistant = 4;  // 250 assistant lines: 1,000 calls

// Assistant lines with four calls each, every answered but the last call, which is running.
std::shared_ptr<ChatSocial> conversation() {
  auto s = std::make_shared<ChatSocial>();
  s->open = korvo::gui::chat_rows::AgentThread{"d1", "a1"};
  std::uint64_t id = 1;
  std::size_t call = 0;
  // Each pass adds two lines, so 500 lines take 250 passes and 250 × 4 = 1,000 calls. An odd
  // kLines would end one line over.
  while (s->lines.size() < kLines) {
    tk::TranscriptItem said;
    said.id = id++;
    said.role = tk::ItemRole::Assistant;
    said.text = fmt::format("step {} of the plan, with a sentence of text", id);
    for (std::size_t k = 0; k < kCallsPerAssistant; ++k, ++call) {
      said.calls.push_back({fmt::format("call-{}", call), "bash", "run the tests", "make test"});
    }
    s->lines.push_back(std::move(said));
    tk::TranscriptItem result;
    result.id = id++;
    result.role = tk::ItemRole::Tool;
    // `call` has already moved past this pass's calls: after the first pass it is 4, so the result
    // belongs to call-2.
    result.call_id = fmt::format("call-{}", call - 2);
    result.text = "ok";
    s->lines.push_back(std::move(result));
  }
  // `call` ends at 1,000, which makes the running tool call-999, the last call of the last
  // assistant line.
  s->running_tools = {{fmt::format("call-{}", call - 1), "bash", "compiling"}};
  return s;
}

// Member order matters: `state` is built from `app` and `settings`, so both must be declared above
// it.
struct Page {
  korvo_ui::App app;
  korvo::settings::Settings settings;
  ChatState state = korvo::gui::tolka_chat::new_chat_state(app, settings,
                                                           korvo::gui::style::default_theme());
};

void BM_SyncSamePointer(benchmark::State& bench) {
  Page page;
  const auto s = conversation();
  // The first sync builds the list outside the loop, so each timed call takes the early return for
  // an equal pointer.
  korvo::gui::tolka_chat::sync_list(page.state, s);
  for (auto _ : bench) benchmark::DoNotOptimize(korvo::gui::tolka_chat::sync_list(page.state, s));
}
BENCHMARK(BM_SyncSamePointer);

void BM_SyncOneRunningOutput(benchmark::State& bench) {
  Page page;
  auto s = conversation();
  korvo::gui::tolka_chat::sync_list(page.state, s);
  std::size_t n = 0;
  for (auto _ : bench) {
    bench.PauseTiming();
    // sync_list skips a pointer it already has, so each iteration needs a fresh copy; copying and
    // formatting stay out of the timing. The output gains one line per iteration and keeps growing
    // over the run.
    auto next = std::make_shared<ChatSocial>(*s);
    next->running_tools[0].output += fmt::format("\nline {}", ++n);
    s = next;
    bench.ResumeTiming();
    benchmark::DoNotOptimize(korvo::gui::tolka_chat::sync_list(page.state, s));
  }
}
BENCHMARK(BM_SyncOneRunningOutput);

void BM_SyncRebuild(benchmark::State& bench) {
  Page page;
  const auto a = conversation();
  auto b = std::make_shared<ChatSocial>(*a);
  // Only the agent id differs, which is enough to fail the thread comparison in sync_list while
  // the lines stay equal.
  b->open = korvo::gui::chat_rows::AgentThread{"d1", "a2"};
  bool flip = false;
  for (auto _ : bench) {
    // Alternating means the incoming snapshot is never the one stored, by pointer or by thread, so
    // each call resets the list.
    flip = !flip;
    benchmark::DoNotOptimize(korvo::gui::tolka_chat::sync_list(page.state, flip ? a : b));
  }
}
BENCHMARK(BM_SyncRebuild);

}  // namespace
