// korvo/gui/tolka_social/social_bench.cpp — the chat state's two steady costs: a poll pass that
// finds nothing changed (the poller runs one as often as every second), and a publish on a
// snapshot with a long open conversation and many agents (a copy and a full comparison).
#include <benchmark/benchmark.h>

#include "korvo/gui/tolka_social/poll_pass.h"
#include "korvo/gui/tolka_social/publishers.h"
#include "korvo_client/tolka/contacts.h"
#include "korvo_client/tolka/stores.h"
#include "testing/temp_dir.h"

namespace korvo::gui::tolka_social {
namespace {

void BM_UnchangedPollPass(benchmark::State& run) {
  korvo_testing::TempDir dir;
  auto stores = korvo_client::tolka::open_stores(dir.path());
  for (int i = 0; i < 20; ++i)
    (void)stores.contacts->add("person-" + std::to_string(i), "Person", std::nullopt);
  SocialState state;
  const PollSources sources{stores.contacts, stores.chats, stores.channels, {}};
  poll_once(state, sources, Instant{}, true);
  for (auto _ : run) poll_once(state, sources, Instant{}, true);
}
BENCHMARK(BM_UnchangedPollPass);

void BM_PublishWith500LinesAnd50Agents(benchmark::State& run) {
  SocialState state;
  publish(state, [](SocialSnapshot& s) {
    s.lines.resize(500);
    for (std::size_t i = 0; i < s.lines.size(); ++i) {
      s.lines[i].id = i;
      s.lines[i].text = std::string(200, 'x');
    }
    s.agents.resize(50);
    for (std::size_t i = 0; i < s.agents.size(); ++i) s.agents[i].id = std::to_string(i);
  });
  std::uint64_t sent = 0;
  for (auto _ : run) publish(state, [&](SocialSnapshot& s) { s.sent = ++sent; });
}
BENCHMARK(BM_PublishWith500LinesAnd50Agents);

}  // namespace
}  // namespace korvo::gui::tolka_social
