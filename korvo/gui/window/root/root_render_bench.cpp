// The cost of one warm frame of a main window's root (build, layout and paint) with three toasts
// and a confirmation prompt over it: what the window pays for every frame of a fade; with a
// full tab strip, whose tabs are rebuilt in every frame, while its reorder slide runs; and with a
// full left sidebar, which is rebuilt in every frame too.
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/tab_bar/tab_strip.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"

namespace korvo::gui {
namespace {

void BM_WarmRootFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1240, 780));
  for (const char* message : {"pushed main", "agent pi is waiting", "tab 3 closed"}) {
    w.view->toasts.push(ToastLevel::Info, std::nullopt, message, f.clock.now());
  }
  w.view->menu_prompt = InlineDialog{
      DeleteWorktree{"/home/ana/work/korvo-wt", "local", "2", "korvo-wt", "pi", true},
      "Delete Worktree", "", ""};
  QImage image(1240, 780, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = w.window.window();
  window.draw(&painter);
  for (auto _ : state) {
    window.request_frame();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_WarmRootFrame)->Unit(benchmark::kMicrosecond);

// A frame of a window with a strip of N tabs with long titles (faded at their width), from the
// build to the repainted damage, while the third tab slides back into place at 60 frames a
// second; N = 0 is the same window without tabs, so the difference is what the strip costs.
void BM_TabStripFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1920, 1080));
  KorvoView& v = *w.view;
  const auto count = static_cast<std::uint16_t>(state.range(0));
  for (std::uint16_t i = 1; i <= count; ++i) {
    korvo_client::control::Tab tab;
    tab.index = i;
    tab.tab_id = "tab-" + std::to_string(i);
    tab.agent = "zsh";
    tab.cwd = "/home/ana/work/korvo/src/gui/window/" + std::to_string(i);
    tab.panes = static_cast<std::uint16_t>(i % 4);
    tab.active = i == 1;
    v.lists.tabs.push_back(tab);
  }
  v.lists.tabs_received = true;
  QImage backing(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  w.window.window().damage_all();
  w.window.repaint_damage(backing);
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 20 == 0) {
      v.core.tab_strip.tab_slide_started = f.clock.now();
      v.core.tab_strip.tab_slide_offsets["tab-3"] = 240;
    }
    f.clock.advance(std::chrono::milliseconds(16));
    w.window.window().request_frame();
    benchmark::DoNotOptimize(w.window.repaint_damage(backing));
  }
}
BENCHMARK(BM_TabStripFrame)->Arg(0)->Arg(12)->Unit(benchmark::kMicrosecond);

// A frame of a 1920 × 1080 window whose sidebar lists three endpoints (this computer and two
// connected machines) with 30 workspaces each and 100 agents between them, from the build to the
// repainted damage, while nothing in it moves; Arg 0 is the same window without the sidebar's
// columns, so the difference is what the sidebar costs.
void BM_SidebarFrame(benchmark::State& state) {
  testing::ShellFixture f;
  testing::RootWindow w(f, QSizeF(1920, 1080));
  KorvoView& v = *w.view;
  if (state.range(0) != 0) {
    korvo_client::ShellSidebars layout;
    layout.layout.left.visible = true;
    layout.layout.left.width = 34;
    v.last_shell_layout = layout;
  }
  auto workspaces = [](const std::string& root) {
    std::vector<korvo_client::ShellWorkspace> list;
    for (std::uint16_t i = 0; i < 30; ++i) {
      korvo_client::ShellWorkspace ws;
      ws.id = "w" + std::to_string(i);
      ws.index = i;
      ws.name = i == 0 ? "~" : "project-" + std::to_string(i);
      ws.cwd = i == 0 ? root : root + "/work/project-" + std::to_string(i);
      ws.branch = "feature/" + std::to_string(i);
      ws.nested = i % 5 == 4;
      ws.active = i == 3;
      list.push_back(std::move(ws));
    }
    return list;
  };
  auto agents = [](int first, int count) {
    static const char* const kStatus[] = {"working", "idle", "blocked", "done"};
    std::vector<korvo_client::control::AgentInfo> list;
    for (int i = first; i < first + count; ++i) {
      korvo_client::control::AgentInfo a;
      a.pane = "%" + std::to_string(i);
      a.agent = i % 2 ? "claude" : "codex";
      a.name = "agent " + std::to_string(i);
      a.status = kStatus[i % 4];
      a.cwd = "/home/ana/work/project-" + std::to_string(i % 30);
      a.branch = "feature/" + std::to_string(i);
      list.push_back(std::move(a));
    }
    return list;
  };
  v.screen.emplace();
  v.screen->workspaces = workspaces("/home/ana");
  v.screen->workspaces_received = true;
  v.lists.agents = agents(0, 34);
  v.lists.agents_received = true;
  for (int m = 1; m <= 2; ++m) {
    korvo_client::machines::MachineInfo machine;
    machine.id = "box-" + std::to_string(m);
    v.machines.push_back(machine);
    ParkedSession parked;
    parked.screen.workspaces = workspaces("/home/build");
    parked.screen.workspaces_received = true;
    parked.lists.agents = agents(m * 34, 33);
    parked.lists.agents_received = true;
    v.machine_homes[machine.id] = "/home/build";
    v.links->park(machine.id, std::move(parked));
  }
  QImage backing(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  w.window.window().damage_all();
  w.window.repaint_damage(backing);
  for (auto _ : state) {
    f.clock.advance(std::chrono::milliseconds(16));
    w.window.window().request_frame();
    benchmark::DoNotOptimize(w.window.repaint_damage(backing));
  }
}
BENCHMARK(BM_SidebarFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
