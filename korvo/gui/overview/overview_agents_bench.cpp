// The overview's agent sections with 60 agents on three endpoints (this computer and two parked
// machines, 20 each, a third of them working) and the reply box open on an idle agent with a
// twelve-line screen: building the ordered entries alone, and a whole frame of both sections
// (entries, element tree, layout and paint), which the overview pays on every render.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <fmt/format.h>

#include "korvo/gui/overview/overview_agent_section.h"
#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_inputs.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/parked_session.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/machines.h"
#include "korvo_ui/harness.h"

namespace korvo::gui {
namespace {

constexpr int kPerEndpoint = 20;

// Indices 0 to 19 give 7 working, 7 idle and 6 blocked agents per endpoint. The pane ids "%0" to
// "%19" are the same on every endpoint, so only the machine tells such agents apart.
std::vector<korvo_client::control::AgentInfo> agents_of(const std::string& machine) {
  std::vector<korvo_client::control::AgentInfo> out;
  for (int i = 0; i < kPerEndpoint; ++i) {
    korvo_client::control::AgentInfo a;
    a.pane = fmt::format("%{}", i);
    a.agent = i % 2 == 0 ? "claude" : "pi";
    a.status = i % 3 == 0 ? "working" : (i % 3 == 1 ? "idle" : "blocked");
    a.workspace_name = fmt::format("{}-work-{}", machine, i);
    a.cwd = fmt::format("/home/ana/src/{}/project-{}", machine, i);
    a.branch = "feature/overview";
    out.push_back(std::move(a));
  }
  return out;
}

// This computer's agents go straight into the window's own lists, while each machine needs both an
// entry in `machines` and a parked session holding its cached list. Together they take the two
// paths by which the entries are gathered.
void fill_agents(KorvoView& v) {
  v.lists.agents = agents_of("local");
  for (const char* id : {"m1", "m2"}) {
    korvo_client::machines::MachineInfo m;
    m.id = id;
    m.label = fmt::format("Box {}", id);
    m.destination = id;
    v.machines.push_back(m);
    ParkedSession parked;
    parked.lists.agents = agents_of(id);
    parked.lists.agents_received = true;
    v.links->park(id, std::move(parked));
  }
  std::string screen;
  for (int i = 0; i < 12; ++i) screen += fmt::format("line {} of what the agent printed\r\n", i);
  v.pages.get<overview::OverviewPage>().reply.target = overview::OverviewReply{
      "project-1", "%1", std::nullopt, std::nullopt,
      {overview::ReplyStatus::Kind::OnScreen, screen, 0}};
}

// The window and its lists are set up once, outside the timed loop. Each pass gathers, titles and
// sorts all 60 entries into a new vector.
void BM_OverviewAgentEntries(benchmark::State& state) {
  testing::ShellFixture f;
  auto view = f.open_window();
  fill_agents(*view);
  for (auto _ : state) {
    // The vector is also destroyed within the pass, so freeing its strings is part of the measured
    // time.
    auto entries = overview::overview_agent_entries(*view);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_OverviewAgentEntries)->Unit(benchmark::kMicrosecond);

void BM_OverviewAgentSectionsFrame(benchmark::State& state) {
  testing::ShellFixture f;
  auto view = f.open_window();
  fill_agents(*view);
  korvo_ui::TestWindow t(f.ui(), QSizeF(900, 1600));
  // The inputs are gathered inside the render callback, so building the entries counts towards the
  // frame. The callback holds `view` by reference, which is why the view is declared before the
  // test window and outlives it.
  t.set_root_render([&](korvo_ui::Window& window) {
    korvo_ui::Element column = korvo_ui::div().flex().flex_col().w_full();
    const overview::OverviewInputs in = overview::overview_inputs(*view, {});
    for (auto& panel : overview::render_agent_panels(in, overview::reply_field(*view, window))) {
      column.child(std::move(panel));
    }
    return column;
  });
  // The image matches the window's 900 by 1600. It is declared before the painter because a
  // QPainter must be finished before the image it paints on is destroyed.
  QImage image(900, 1600, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = t.window();
  // This draw comes before the loop, so the cost of the very first frame stays out of the timings.
  window.draw(&painter);
  for (auto _ : state) {
    // A frame is requested before every draw, so each pass stands for a fresh render and not for a
    // repeat of the last one.
    window.request_frame();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_OverviewAgentSectionsFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
