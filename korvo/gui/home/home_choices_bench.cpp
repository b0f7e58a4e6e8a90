// The home composer's per-frame upkeep: what every frame pays while the composer is open, with
// the workspaces of a busy session, when nothing changed and while a target waits to be listed.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "korvo/gui/home/home_prompt.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/home/home_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/surface.h"

namespace korvo::gui {
namespace {

constexpr int kWorkspaces = 200;

void open_composer(KorvoView& v) {
  v.screen.emplace();
  for (int i = 0; i < kWorkspaces; ++i) {
    v.screen->workspaces.push_back(
        testing::home_workspace(fmt::format("w{}", i), fmt::format("/srv/work/w{}", i)));
  }
  korvo_client::agents::AgentConfig pi;
  pi.kind = "pi";
  pi.label = "Pi";
  HomeState& home = v.pages.get<HomeState>();
  home.open = home.active = true;
  home.agent_choices.cache["local"] = {pi};
  home.agent_choices.configs = {pi};
  home.agent_choices.configs_key = "local";
  for (int i = 0; i < 3; ++i) home::refresh_home_choices(v);  // settled
}

void BM_HomeChoicesSteadyFrame(benchmark::State& state) {
  testing::ShellFixture f;
  auto view = f.open_window();
  open_composer(*view);
  const bool pending = state.range(0) != 0;
  if (pending)
    view->pages.get<HomeState>().pending_target = PendingTarget{"local", "/srv/not-listed"};
  for (auto _ : state) home::refresh_home_choices(*view);
  state.SetLabel(pending ? "pending target" : "signature unchanged");
}
BENCHMARK(BM_HomeChoicesSteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
