// korvo/gui/overview/overview_agents_test.cpp — the overview's agent entries of every endpoint,
// its two sections, and the reply box in a window on the fake daemon: this computer's, and m1's
// through the fake ssh. The daemon's requests are read from its log.
#include "korvo/gui/overview/overview_agents.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/overview/overview_agent_section.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_reply_actions.h"
#include "korvo/gui/overview/overview_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/feed_lists.h"
#include "korvo/gui/window/session/parked_session.h"
#include "korvo/gui/window/tab_bar/pinned_workspace_test_support.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_openers.h"
#include "korvo_client/machines.h"
#include "testing/scoped_env.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::control::AgentInfo;
using overview::OverviewAgentEntry;
using overview::ReplyStatus;
using testing::AttachFixture;
using testing::has_toast;
using testing::requests_for;
using testing::RootWindow;
using testing::ShellFixture;

// The defaults leave the name empty and set a folder, so an agent made from pane and status alone
// is titled "app". The kind is always "claude", which the title test relies on as its last
// fallback.
AgentInfo agent(std::string pane, std::string status, std::string name = "",
                std::string cwd = "/work/app") {
  AgentInfo a;
  a.pane = std::move(pane);
  a.agent = "claude";
  a.name = std::move(name);
  a.status = std::move(status);
  a.cwd = std::move(cwd);
  return a;
}

// An empty `destination` makes a machine without an SSH target, which the unreachable case uses.
// The remote binary is the fake daemon, so a connection to such a machine ends in the test's own
// program.
korvo_client::machines::MachineInfo overview_machine(std::string id, std::string label,
                                            std::string destination) {
  korvo_client::machines::MachineInfo m;
  m.id = std::move(id);
  m.label = std::move(label);
  m.destination = std::move(destination);
  m.remote_binary = FAKE_DASKO_PATH;
  m.enabled = true;
  return m;
}

// Gives a machine a cached agent list without connecting to it. The list is also marked as
// received, as it would be after an answer from its daemon.
void park_agents(KorvoView& v, const std::string& machine, std::vector<AgentInfo> agents) {
  ParkedSession parked;
  parked.lists.agents = std::move(agents);
  parked.lists.agents_received = true;
  v.links->park(machine, std::move(parked));
}

// Returns a reference into the view's page state, so each call sees the current reply; don't keep
// it past the view.
const overview::ReplyWait& reply(const KorvoView& v) {
  return v.pages.get<overview::OverviewPage>().reply;
}

// Four local agents and one on m1 cover a shared rank, a status outside the known ones and a
// remote label in a single list.
TEST(OverviewAgentEntries, RankedStablyAcrossEndpointsWithTheirTitlesAndM1sLabel) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 2400));
  KorvoView& v = *w.view;
  // The local list is deliberately out of rank order. Sorting puts 2 (working) and 4 (blocked)
  // first, then the idle 1 and 9, and last 3, whose "waiting" has no rank of its own.
  v.lists.agents = {agent("1", "idle"), agent("2", "working"), agent("3", "waiting"),
                    agent("4", "blocked")};
  v.machines = {overview_machine("m1", "Build box", "box")};
  AgentInfo remote = agent("9", "idle", "api", "/srv/api");
  remote.workspace_name = "backend";
  remote.branch = "main";
  park_agents(v, "m1", {remote});

  const auto entries = overview::overview_agent_entries(v);
  // Pane and machine are compared together, so an entry credited to the wrong endpoint fails even
  // when the order is right.
  std::vector<std::pair<std::string, std::optional<std::string>>> order;
  for (const auto& e : entries) order.emplace_back(e.pane, e.machine);
  const std::vector<std::pair<std::string, std::optional<std::string>>> want{
      {"2", std::nullopt}, {"4", std::nullopt}, {"1", std::nullopt}, {"9", "m1"},
      {"3", std::nullopt}};
  EXPECT_EQ(order, want) << "working, blocked, idle (this computer's first), waiting";
  // Index 3 is m1's agent. Its detail holds all four parts in order: workspace, folder, branch and
  // machine label.
  EXPECT_EQ(entries[3].detail, "backend · /srv/api · main · Build box");
  EXPECT_EQ(entries[3].machine_or_local, "m1");
  EXPECT_EQ(entries[0].machine_or_local, "local");
  // A local entry must not pick up the label of a machine handled in the same pass.
  EXPECT_EQ(entries[0].detail.find("Build box"), std::string::npos);

  // Each case takes away the source that won the case before, so every step of the fallback is
  // reached. The trailing slash in "/home/a/src/proj/" checks that an empty last component is
  // skipped.
  const struct {
    const char* what;
    AgentInfo agent;
    std::string title;
  } kTitles[] = {
      {"the session title first",
       [] {
         AgentInfo a = agent("1", "idle", "named", "/x");
         a.agent_session_title = "Fix the login";
         return a;
       }(),
       "Fix the login"},
      {"then the name", agent("1", "idle", "named", "/x"), "named"},
      {"then the folder's last part", agent("1", "idle", "", "/home/a/src/proj/"), "proj"},
      {"else the kind", agent("1", "idle", "", ""), "claude"},
  };
  for (const auto& c : kTitles) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(overview::overview_agent_title(c.agent), c.title);
  }
}

TEST(OverviewAgentEntries, TheStatusLineAndItsMark) {
  // This grey differs from the three fixed colours, so the "waiting" case can only pass through
  // the fallback.
  const style::Rgba muted{0.5f, 0.5f, 0.5f, 1};
  const struct {
    std::string status, detail, line;
    style::Rgba colour;
  } kCases[] = {
      {"blocked", "api · main", "Blocked · api · main", {1.0f, 0.373f, 0.337f, 1}},
      {"blocked", "", "Blocked", {1.0f, 0.373f, 0.337f, 1}},
      {"working", "api", "Working · api", {1.0f, 0.624f, 0.039f, 1}},
      {"done", "", "Done", {0.196f, 0.843f, 0.294f, 1}},
      {"waiting", "", "Waiting", muted},
  };
  // An empty detail must leave the status alone, with no separator after it: "Blocked", not
  // "Blocked · ".
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.line);
    OverviewAgentEntry e;
    e.status = c.status;
    e.detail = c.detail;
    EXPECT_EQ(overview::overview_status_line(e), c.line);
    EXPECT_EQ(overview::overview_status_colour(c.status, muted), c.colour);
  }
}

// The limit is checked from both sides: rows 0 to 7 exist, row 8 does not, and the two left over
// are counted in the line below.
TEST(OverviewAgentSections, TenIdleAgentsShowEightRowsAndNoWorkingOneTheEmptyState) {
  ShellFixture f;
  RootWindow w(f, QSizeF(1400, 3000));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    open_overview_page(v, cx);
    // The agents are added after the page is opened. The redraw that follows rebuilds the page
    // from the lists, so no other notice is needed.
    for (int i = 0; i < 10; ++i) v.lists.agents.push_back(agent(std::to_string(i), "idle"));
  });
  w.redraw();
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(w.window.bounds(fmt::format("korvo-overview-IDLE AGENTS-{}", i))) << i;
  }
  EXPECT_FALSE(w.window.bounds("korvo-overview-IDLE AGENTS-8"));
  EXPECT_EQ(w.window.text("korvo-overview-IDLE AGENTS-more"), "2 more in the sidebar");
  // A missing section gives an empty string here, so the check below fails with a message instead
  // of reading an empty optional.
  const std::string working = w.window.text("korvo-overview-WORKING NOW-section").value_or("");
  EXPECT_NE(working.find("Nothing is running"), std::string::npos) << working;
  EXPECT_FALSE(w.window.bounds("korvo-overview-WORKING NOW-0"));

  // With no idle agent left, the section goes.
  w.view.update([](KorvoView& v, korvo_ui::Context&) { v.lists.agents = {agent("1", "working")}; });
  w.redraw();
  EXPECT_TRUE(w.window.bounds("korvo-overview-WORKING NOW-0"));
  EXPECT_FALSE(w.window.bounds("korvo-overview-IDLE AGENTS-section"));
  // A working agent's row opens its pane: the overview gives way to the session.
  w.window.click("korvo-overview-WORKING NOW-0");
  EXPECT_FALSE(w.view->pages.get<overview::OverviewWindow>().open);
  // WORKING NOW is built without replies, so its click must leave the reply state untouched.
  EXPECT_FALSE(reply(*w.view).target) << "a working row opens no reply box";
}

// This computer's fake daemon lists a blocked and an idle agent and answers their screen.
constexpr std::string_view kTwoAgents = R"({"api": {"replies": {
  "agent.list": {"result": {"agents": [
    {"pane": "%5", "agent": "claude", "name": "proj", "status": "idle", "cwd": "/work/proj"},
    {"pane": "%6", "agent": "claude", "name": "stuck", "status": "blocked", "cwd": "/work/proj"}]}},
  "agent.read": {"result": {"text": "Allow the edit?\r\n"}},
  "agent.prompt": {"result": {}}, "pane.close": {"result": {}}}}})";

// Follows one blocked agent from the click to the closed pane. The steps share one open box, so
// each check that the box is still there is also the precondition for the next step.
TEST(OverviewReplyBox, ABlockedAgentShowsItsScreenSpacesSendNothingAndStopTakesTwoPresses) {
  AttachFixture f;
  f.script(kTwoAgents);
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1400, 2400));
  // The lists arrive from the daemon over several ticks. Both agents must be present before the
  // click, or row 0 could be the idle one.
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return v.lists.agents.size() == 2; }));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    // Indexing is switched on for this computer so that the test shows a blocked agent's screen is
    // read regardless of it.
    v.settings.index_agents = true;
    v.settings.index_machines = {"local"};
    open_overview_page(v, cx);
  });
  w.redraw();
  // Blocked ranks before idle.
  w.window.click("korvo-overview-IDLE AGENTS-0");
  // An assertion that stops the test, because the next line dereferences the target.
  ASSERT_TRUE(reply(*w.view).target);
  EXPECT_EQ(reply(*w.view).target->label, "stuck");
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return reply(v).target && reply(v).target->status.kind == ReplyStatus::Kind::OnScreen;
  })) << "blocked, it reads the screen even with indexing on";
  // The log tells what was really asked: 60 lines, of pane %6 and not of the idle %5.
  const auto reads = requests_for(f, "agent.read");
  ASSERT_FALSE(reads.empty());
  EXPECT_NE(reads[0].find(R"("lines":60)"), std::string::npos) << reads[0];
  EXPECT_NE(reads[0].find("%6"), std::string::npos) << reads[0];
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-overview-reply-label"), "ON SCREEN");
  // The scripted answer ends in a line break, which the box must not show.
  EXPECT_EQ(w.window.text("korvo-overview-reply-screen"), "Allow the edit?");

  // White space alone sends nothing and keeps the box.
  w.view->pages.get<overview::OverviewWindow>().overview_reply.update(
      [](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text("   ", cx); });
  w.window.click("korvo-overview-reply-send");
  // A request would reach the log only after some ticks, so the test lets time pass before it
  // checks that none was made.
  f.tick_for(w.view, 200ms);
  EXPECT_TRUE(requests_for(f, "agent.prompt").empty());
  EXPECT_TRUE(reply(*w.view).target);

  // One press arms Stop; Escape disarms it and keeps the box.
  w.window.click("korvo-overview-reply-stop");
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-overview-reply-stop"), "Close it?");
  // The focus flag is set by hand because Escape is meant for the box only while its input has the
  // focus.
  w.view.update([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<overview::OverviewPage>().reply.input_focused = true;
  });
  w.window.key("escape");
  w.redraw();
  EXPECT_EQ(w.window.text("korvo-overview-reply-stop"), "Stop");
  // Escape undoes one step at a time: it disarms Stop but must leave the box open, which the
  // presses below depend on.
  EXPECT_TRUE(reply(*w.view).target);
  f.tick_for(w.view, 200ms);
  EXPECT_TRUE(requests_for(f, "pane.close").empty()) << "an armed Stop closes nothing";

  // Two presses close the pane and the box.
  w.window.click("korvo-overview-reply-stop");
  // The redraw between the presses puts the armed button on screen, so the second click lands on
  // "Close it?".
  w.redraw();
  w.window.click("korvo-overview-reply-stop");
  // The box closes with the second press itself; the toast is awaited separately because it
  // follows the daemon's answer.
  EXPECT_FALSE(reply(*w.view).target);
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return has_toast(v, "Stopped stuck"); }));
  const auto closes = requests_for(f, "pane.close");
  // Exactly one close shows that neither the earlier armed press nor the first of these two sent a
  // request.
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_NE(closes[0].find("%6"), std::string::npos) << closes[0];
}

// m1 is reached through the fake ssh; m2 has no SSH target, so no daemon can be asked there.
TEST(OverviewReplyBox, M1sPickedAgentSurvivesARepeatAndAnUnreachableMachineSaysSo) {
  const auto fake_ssh = std::filesystem::path(FAKE_DASKO_PATH).parent_path() / "fake-ssh";
  // Set before the fixture and declared ahead of it, so the variable is in place when the daemon
  // starts and is restored only after the fixture is gone.
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", fake_ssh.string()}});
  AttachFixture f;
  f.script(R"({"api": {"replies": {"agent.read": {"result": {"text": "ready"}}}}})");
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1400, 2400));
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; }));
  // Refreshes of the machine list already under way must finish first, or their result could
  // replace the two machines added below.
  ASSERT_TRUE(f.settle_machine_lists(w.view));
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    v.machines.push_back(overview_machine("m1", "Build box", "box"));
    v.machines.push_back(overview_machine("m2", "", ""));
    park_agents(v, "m1", {agent("%9", "idle", "remote")});
    park_agents(v, "m2", {agent("%4", "idle", "far")});
    // The saved machines are not read again during the test (the fake daemon lists none, so a
    // refresh would take the two added ones away): as if a refresh were always under way.
    v.machine_refresh_in_flight = true;
    open_overview_page(v, cx);
  });
  w.redraw();
  const auto entries = overview::overview_agent_entries(*w.view);
  // Both agents are idle and so rank equally. The stable sort keeps machine order, which makes
  // entries[0] m1's agent and entries[1] m2's.
  ASSERT_EQ(entries.size(), 2u);
  // The box is opened through the same function a click would lead to, with an entry taken from
  // the current lists.
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    overview::toggle_overview_reply(v, cx, entries[0]);
  });
  ASSERT_EQ(reply(*w.view).target->endpoint, std::optional<std::string>("m1"));
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return reply(v).target && reply(v).target->status.kind == ReplyStatus::Kind::OnScreen;
  }));
  // Moving the fake clock makes the repeat of the lookup due without a real wait; the tick then
  // runs it.
  f.shell().clock.advance(3s);
  f.shell().tick(w.view);
  ASSERT_TRUE(reply(*w.view).target)
      << "m1's agent is still listed, so the box stays; entries now "
      << overview::overview_agent_entries(*w.view).size() << " entries";
  // The start time equals the advanced clock only if a new lookup began in this tick, so the first
  // one cannot satisfy the check.
  EXPECT_EQ(reply(*w.view).lookup_started, f.shell().ui().now()) << "and it reads again";
  EXPECT_EQ(reply(*w.view).target->status.kind, ReplyStatus::Kind::OnScreen)
      << "the shown screen stays while it reads";

  // Counted before switching agents, as the baseline for the check at the end.
  const std::size_t reads = requests_for(f, "agent.read").size();
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    overview::toggle_overview_reply(v, cx, entries[1]);
  });
  ASSERT_TRUE(reply(*w.view).target);
  // The failure is there as soon as the call returns, with no tick in between, so it comes from
  // the missing target and not from a timeout.
  EXPECT_EQ(reply(*w.view).target->status,
            (ReplyStatus{ReplyStatus::Kind::Failed, "Couldn't reach that machine's daemon.", 0}));
  EXPECT_FALSE(reply(*w.view).lookup_pending) << "no thread starts";
  f.tick_for(w.view, 200ms);
  // The repeat for m1 may reach the log after the count was taken, so one extra read is allowed;
  // anything beyond that would be a request made for m2.
  EXPECT_LE(requests_for(f, "agent.read").size(), reads + 1) << "only m1's lookup in flight";
}

}  // namespace
}  // namespace korvo::gui
