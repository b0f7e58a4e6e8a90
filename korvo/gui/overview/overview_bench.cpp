// korvo/gui/overview/overview_bench.cpp — what one frame of the overview costs on the UI thread
// with full lists: 40 agents (half of them working), 30 pull requests, 30 issues, 10 recent
// sessions and 20 open work items on four agents' boards. The page is rebuilt on every frame:
// the tree alone, then the whole window's frame (build, layout and paint).
//   build/bench/korvo/gui/overview/korvo_overview_bench
#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <fmt/format.h>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_window_inputs.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_openers.h"

namespace korvo::gui {
namespace {

constexpr QSizeF kSize(1600, 1000);

korvo_client::github::ItemSummary bench_item(int i, bool issue) {
  korvo_client::github::ItemSummary item;
  item.repo = fmt::format("octo/repo-{}", i % 5);
  item.number = static_cast<std::uint64_t>(100 + i);
  item.title = fmt::format("{} number {} in the parser", issue ? "Crash" : "Speed up", i);
  item.author = "ana";
  item.draft = !issue && i % 4 == 0;
  item.updated_at = fmt::format("2026-01-{:02}T10:00:00Z", 1 + i % 28);
  item.comments = issue ? static_cast<std::uint64_t>(i % 3) : 0;
  return item;
}

// The window on the overview with every list full.
void fill_overview(KorvoView& v) {
  v.daemon_missing = false;
  for (int i = 0; i < 40; ++i) {
    korvo_client::control::AgentInfo agent;
    agent.pane = std::to_string(i);
    agent.agent = i % 2 ? "claude" : "pi";
    agent.name = fmt::format("agent {}", i);
    agent.status = i < 20 ? "working" : "idle";
    agent.workspace_name = "korvo";
    v.lists.agents.push_back(agent);
  }
  v.settings.index_agents = true;
  auto& page = v.pages.get<overview::OverviewPage>();
  for (int i = 0; i < 10; ++i) {
    korvo_index::IndexedSession session;
    session.machine = "local";
    session.session_id = fmt::format("s{}", i);
    session.title = fmt::format("Port the parser, part {}", i);
    session.cwd = "/home/ana/work/korvo";
    session.branch = "main";
    session.updated = 1'767'000'000 - i * 3600;
    page.sessions.push_back(session);
  }
  for (int i = 0; i < 30; ++i) {
    page.pulls.push_back(bench_item(i, false));
    page.issues.push_back(bench_item(i, true));
  }
  page.lists_read = true;
  v.github.status = GithubAccountStatus::SignedIn;
  auto social = std::make_shared<ChatSocial>();
  social->ready = true;
  social->own_name = "Ana";
  for (int a = 0; a < 4; ++a) {
    chat_rows::AgentRow row;
    row.id = fmt::format("d{}", a);
    row.name = fmt::format("Studio {}", a);
    korvo_client::tolka::Agent member;
    member.id = fmt::format("a{}", a);
    member.name = "main";
    row.agents = {member};
    row.work = korvo_client::tolka::WorkBoard{};
    for (int i = 0; i < 5; ++i) {
      korvo_client::tolka::WorkItem item;
      item.title = fmt::format("Ship step {}", i);
      item.state = i == 2 ? "blocked" : "doing";
      item.next = "review";
      item.updated_at = 1'767'000'000'000;
      row.work->open.push_back(item);
    }
    social->agents.push_back(row);
  }
  v.chat_social = social;
}

struct BenchWindow {
  BenchWindow() : w(f, kSize) {
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { open_overview_page(v, cx); });
    w.view.update([](KorvoView& v, korvo_ui::Context&) { fill_overview(v); });
    w.redraw();
  }
  testing::ShellFixture f;
  testing::RootWindow w;
};

// The overview's element tree, as the page router asks for it on every frame.
void BM_OverviewTree(benchmark::State& state) {
  BenchWindow b;
  if (!b.w.window.bounds("korvo-overview-pull-29")) state.SkipWithError("the column is missing");
  korvo_ui::Window& window = b.w.window.window();
  KorvoView& v = *b.w.view;
  for (auto _ : state) {
    auto tree = overview::render_overview_page(v, window, {});
    benchmark::DoNotOptimize(&tree);
  }
}
BENCHMARK(BM_OverviewTree)->Unit(benchmark::kMicrosecond);

// One whole frame of the window on the overview: build, layout and paint.
void BM_OverviewFrame(benchmark::State& state) {
  BenchWindow b;
  QImage image(static_cast<int>(kSize.width()), static_cast<int>(kSize.height()),
               QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  korvo_ui::Window& window = b.w.window.window();
  window.draw(&painter);
  for (auto _ : state) {
    window.request_frame();
    window.damage_all();
    window.draw(&painter);
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_OverviewFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvo::gui
