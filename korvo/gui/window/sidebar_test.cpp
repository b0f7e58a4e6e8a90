/*
 * Tests the sidebar through a test window: they put lists, settings and page flags into the view,
 * redraw, and then look elements up by id for their bounds, text or style. Clicks and drags go
 * through the same window, and their effect is read back from the view's state. Time comes from
 * the fixture's fake clock, so fades, highlights and recency change when a test advances it. Most
 * of the setup is shared by SidebarWindow; the test of workspace requests attaches to a scripted
 * server instead, because it checks what that server logs.
 */
#include "korvo/gui/window/sidebar_sections.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QtGui/QImage>
#include <QtGui/QRegion>

#include "korvo/gui/chat_social.h"
#include "korvo/gui/github_repos.h"
#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/chat_page_state.h"
#include "korvo/gui/window/endpoint_links.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/pane_hit.h"
#include "korvo/gui/window/pinned_workspaces.h"
#include "korvo/gui/window/root_test_support.h"
#include "korvo/gui/window/session_switch.h"
#include "korvo/gui/window/sidebar_state.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::ShellWorkspace;
using korvo_client::control::AgentInfo;
using testing::RootWindow;
using testing::ShellFixture;

// Counted in terminal cells; the tests multiply it by cell_size to get the expected pixel width.
constexpr std::uint16_t kSidebarColumns = 30;

AgentInfo agent(std::string pane, std::string status, bool focused = false) {
  AgentInfo a;
  a.pane = std::move(pane);
  a.agent = "claude";
  // Built from a.pane because the parameter has already been moved from.
  a.name = "agent " + a.pane;
  a.status = std::move(status);
  a.focused = focused;
  return a;
}

ShellWorkspace workspace(std::string id, std::uint16_t index, std::string cwd, bool nested = false,
                         bool active = false) {
  ShellWorkspace w;
  // Copied here and moved into the name two lines below; the other order would leave the id
  // unspecified. A test workspace therefore has the same id and name.
  w.id = id;
  w.index = index;
  w.name = std::move(id);
  w.cwd = std::move(cwd);
  w.nested = nested;
  w.active = active;
  return w;
}

std::string home() {
  const char* h = std::getenv("HOME");
  // Only an unset HOME gives the fallback; a HOME that is set but empty stays empty.
  return h ? h : "/root";
}

// A window whose daemon keeps a sidebar band, with this computer's lists as given.
struct SidebarWindow {
  // Keeps a reference to the fixture's clock, so the fixture must outlive this object. The layout
  // gives the sidebar its columns, and the emplaced screen is what workspaces() later
  // dereferences; both are in place before the first redraw.
  explicit SidebarWindow(ShellFixture& f) : clock(f.clock), w(f, QSizeF(1400, 900)) {
    korvo_client::ShellSidebars layout;
    layout.layout.left.visible = true;
    layout.layout.left.width = kSidebarColumns;
    w.view->last_shell_layout = layout;
    w.view->screen.emplace();
    w.redraw();
  }
  void agents(std::vector<AgentInfo> list) {
    // Tracked before the list is moved away on the next line. The fake time passed here is what
    // the ordering by latest change depends on.
    w.view->agent_notices->track("local", list, clock.now());
    w.view->lists.agents = std::move(list);
    w.view->lists.agents_received = true;
    w.redraw();
  }
  void workspaces(std::vector<ShellWorkspace> list) {
    w.view->screen->workspaces = std::move(list);
    // Set for an empty list too: that is how the sidebar tells "none" from "not received yet",
    // which shows skeleton bars.
    w.view->screen->workspaces_received = true;
    w.redraw();
  }
  // Element ids among `ids` in the order they are drawn from the top; absent ones left out.
  std::vector<std::string> top_down(std::vector<std::string> ids) {
    // Ids that are not drawn must go first, as the comparison below dereferences their bounds. Ids
    // at the same height keep the order they were passed in.
    std::erase_if(ids, [&](const std::string& id) { return !w.window.bounds(id); });
    std::stable_sort(ids.begin(), ids.end(), [&](const auto& a, const auto& b) {
      return w.window.bounds(a)->top() < w.window.bounds(b)->top();
    });
    return ids;
  }
  // What the sidebar shows as one text.
  std::string texts() { return w.window.text("korvo-sidebar-content").value_or(""); }
  korvo_ui::FakeClock& clock;
  RootWindow w;
};

TEST(SidebarFrame, DrawnOverTheDaemonsColumnsOnlyWhileOpenAndLaidOut) {
  ShellFixture f;
  SidebarWindow s(f);
  const float cell = cell_size(*s.w.view);
  auto sidebar = s.w.window.bounds("korvo-sidebar");
  ASSERT_TRUE(sidebar);
  EXPECT_FLOAT_EQ(sidebar->width(), kSidebarColumns * cell);
  EXPECT_TRUE(s.w.window.bounds("korvo-sidebar-scroll"));
  // Either control satisfies this check, so it does not depend on which of the two the window
  // shows.
  EXPECT_TRUE(s.w.window.bounds("korvo-pinned-button") ||
              s.w.window.bounds("korvo-sidebar-toggle"));

  // Square corners with pane gaps: the sidebar reaches 7 px over the gap.
  s.w.view->settings.pane_gaps = true;
  s.w.view->settings.corner_radius = 0;
  s.w.redraw();
  EXPECT_FLOAT_EQ(s.w.window.bounds("korvo-sidebar-content")->width(), kSidebarColumns * cell + 7);
  s.w.view->settings.corner_radius = 8;
  s.w.redraw();
  EXPECT_FLOAT_EQ(s.w.window.bounds("korvo-sidebar-content")->width(), kSidebarColumns * cell);

  s.w.view->left_sidebar_open = false;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-sidebar-scroll")) << "closed, the spring at rest";
  // Opened again before the layout is dropped, so that the missing layout is the only reason left
  // for the sidebar to be absent.
  s.w.view->left_sidebar_open = true;
  s.w.view->last_shell_layout.reset();
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-sidebar-scroll")) << "no layout: nothing to line up with";
}

TEST(SidebarFrame, QuickLinksOpenTheirPagesAndSearchIndexesThisComputerOnce) {
  ShellFixture f;
  SidebarWindow s(f);
  // The ids are passed in a different order from the expected one, so the result must come from
  // their positions.
  EXPECT_EQ(s.top_down({"korvo-stats", "korvo-overview", "korvo-search"}),
            (std::vector<std::string>{"korvo-overview", "korvo-search", "korvo-stats"}));
  // Starts with nothing to index, so the "local" entry found after the click was added by opening
  // the search page.
  s.w.view->settings.index_agents = false;
  s.w.view->settings.index_machines.clear();
  s.w.window.click("korvo-search");
  EXPECT_TRUE(s.w.view->page_flags.search_open);
  EXPECT_EQ(s.w.view->settings.index_machines, std::vector<std::string>{"local"});
  // A list that already names a machine must survive the next page being opened: "box" stays alone
  // and "local" is not added again.
  s.w.view->settings.index_machines = {"box"};
  s.w.window.click("korvo-stats");
  EXPECT_TRUE(s.w.view->page_flags.stats_open);
  EXPECT_FALSE(s.w.view->page_flags.search_open) << "one page at a time";
  EXPECT_EQ(s.w.view->settings.index_machines, std::vector<std::string>{"box"});
  s.w.window.click("korvo-overview");
  EXPECT_TRUE(s.w.view->page_flags.overview_open);

  s.w.view->settings.quick_links = false;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-search"));
}

TEST(SidebarChrome, AHeaderClickFoldsItsSectionAndItsButtonDoesNot) {
  ShellFixture f;
  SidebarWindow s(f);
  s.agents({agent("%1", "working")});
  s.w.window.click("korvo-agents-toggle");
  s.w.redraw();
  EXPECT_TRUE(s.w.view->sidebar.agents_collapsed);
  EXPECT_FALSE(s.w.window.bounds("korvo-agent-local-%1"));
  // Must stop the test on failure, since the next line dereferences the optional.
  ASSERT_TRUE(s.w.view->sidebar.last_toggled_header);
  EXPECT_EQ(s.w.view->sidebar.last_toggled_header->first, "korvo-agents-toggle");

  // This button sits in the header's row, so its click could also reach the header. Neither the
  // fold nor the last toggled header may change.
  s.w.window.click("korvo-workspaces-open");
  s.w.redraw();
  EXPECT_FALSE(s.w.view->sidebar.workspaces_collapsed) << "the trailing button only acts";
  EXPECT_EQ(s.w.view->sidebar.last_toggled_header->first, "korvo-agents-toggle");

  // Two header clicks without a redraw between them: one folds the workspaces, the other unfolds
  // the agents, and the later one is remembered.
  s.w.window.click("korvo-workspaces-toggle");
  s.w.window.click("korvo-agents-toggle");
  s.w.redraw();
  EXPECT_TRUE(s.w.view->sidebar.workspaces_collapsed);
  EXPECT_FALSE(s.w.view->sidebar.agents_collapsed);
  EXPECT_TRUE(s.w.window.bounds("korvo-agent-local-%1"));
  EXPECT_EQ(s.w.view->sidebar.last_toggled_header->first, "korvo-agents-toggle");
}

TEST(SidebarAgents, MostUrgentFirstThenTheLatestChange) {
  ShellFixture f;
  SidebarWindow s(f);
  // All five arrive in one call and share one time, so recency cannot separate them: blocked, done
  // and working lead, and idle comes out before waiting.
  s.agents({agent("%1", "working"), agent("%2", "blocked"), agent("%3", "idle"),
            agent("%4", "done"), agent("%5", "waiting")});
  EXPECT_EQ(s.top_down({"korvo-agent-local-%1", "korvo-agent-local-%2", "korvo-agent-local-%3",
                        "korvo-agent-local-%4", "korvo-agent-local-%5"}),
            (std::vector<std::string>{"korvo-agent-local-%2", "korvo-agent-local-%4",
                                      "korvo-agent-local-%1", "korvo-agent-local-%3",
                                      "korvo-agent-local-%5"}));
  // %6 starts working later than %1: the more recent change comes first.
  f.clock.advance(2s);
  // %1 keeps its status, so its change still dates from the first list, 2 s before %6 appears. %6
  // is drawn first although it is second in the list.
  s.agents({agent("%1", "working"), agent("%6", "working")});
  EXPECT_EQ(s.top_down({"korvo-agent-local-%1", "korvo-agent-local-%6"}),
            (std::vector<std::string>{"korvo-agent-local-%6", "korvo-agent-local-%1"}));
}

TEST(SidebarAgents, EmptyStatesSayWhyTheListIsEmpty) {
  ShellFixture f;
  SidebarWindow s(f);
  // The ids run from 0 with two to a bar: two bars take 0 to 3, so 3 exists and 4 does not. The
  // three workspace bars likewise end at 5.
  EXPECT_TRUE(s.w.window.bounds("korvo-agents-skeleton-3")) << "two bars before the first list";
  EXPECT_FALSE(s.w.window.bounds("korvo-agents-skeleton-4"));
  EXPECT_TRUE(s.w.window.bounds("korvo-workspaces-skeleton-5")) << "three bars";

  const struct {
    const char* name;
    std::vector<AgentInfo> agents;
    std::optional<std::string> filter;
    std::vector<std::string> shown;
    std::optional<std::string> empty;
  } kCases[] = {
      {"filter keeps its status only",
       {agent("%1", "idle"), agent("%2", "working"), agent("%3", "idle")},
       "idle",
       {"korvo-agent-local-%1", "korvo-agent-local-%3"},
       std::nullopt},
      {"a filter that matches nothing", {agent("%2", "working")}, "idle", {}, "No matching agents"},
      {"no agents at all", {}, std::nullopt, {}, "No agents"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set before agents(), whose redraw then draws the rows with this filter already applied.
    s.w.view->sidebar.agents_status_filter = c.filter;
    s.agents(c.agents);
    for (const auto& id : c.shown) EXPECT_TRUE(s.w.window.bounds(id)) << id;
    // In both filtered cases %2 is working while the filter asks for idle, so its row must be
    // missing. Without a filter the condition is false and the check passes.
    EXPECT_FALSE(s.w.window.bounds("korvo-agent-local-%2") && c.filter);
    // When rows are expected the case holds nullopt, which matches the text of an element that is
    // not drawn.
    EXPECT_EQ(s.w.window.text("korvo-agents-empty"), c.empty);
    EXPECT_FALSE(s.w.window.bounds("korvo-agents-skeleton-0"));
  }

  s.workspaces({});
  EXPECT_EQ(s.w.window.text("korvo-workspaces-empty"), "No workspaces yet");
  EXPECT_FALSE(s.w.window.bounds("korvo-workspaces-skeleton-0"));
}

TEST(SidebarAgents, APickedAgentOnAnotherMachineStaysHighlightedForFourSeconds) {
  ShellFixture f;
  SidebarWindow s(f);
  korvo_client::machines::MachineInfo m1;
  m1.id = "m1";
  s.w.view->machines.push_back(m1);
  // Gives the second machine its agents through a parked session, so they are listed while the
  // window goes on showing this computer.
  ParkedSession parked;
  parked.lists.agents = {agent("%7", "working")};
  parked.lists.agents_received = true;
  s.w.view->links->park("m1", std::move(parked));
  s.agents({agent("%1", "working", true)});
  ASSERT_TRUE(s.w.window.bounds("korvo-agent-m1-%7"));

  // No machine id marks an agent of this computer. Its focused flag stays set throughout, so a
  // lost highlight below comes from the focus request.
  const SidebarAgentEntry local{std::nullopt, agent("%1", "working", true)};
  const SidebarAgentEntry remote{"m1", agent("%7", "working")};
  EXPECT_TRUE(agent_entry_highlighted(*s.w.view, local)) << "the daemon's focus on the shown one";
  EXPECT_FALSE(agent_entry_highlighted(*s.w.view, remote));

  // The request names machine, pane and time. While it is fresh it overrides the daemon's focus,
  // moving the highlight from the local agent to the remote one.
  s.w.view->focus_request = FocusRequest{"m1", "%7", f.clock.now()};
  s.w.redraw();
  EXPECT_TRUE(agent_entry_highlighted(*s.w.view, remote));
  EXPECT_FALSE(agent_entry_highlighted(*s.w.view, local));
  EXPECT_TRUE(sidebar_has_highlighted_agent(*s.w.view));
  // Tests both sides of the limit: at 3999 ms the request still counts, and 1 ms later, at exactly
  // 4000 ms, it has run out.
  f.clock.advance(3999ms);
  s.w.redraw();
  EXPECT_TRUE(agent_entry_highlighted(*s.w.view, remote));
  f.clock.advance(1ms);
  s.w.redraw();
  EXPECT_FALSE(agent_entry_highlighted(*s.w.view, remote)) << "from 4 s on the daemon decides";
  EXPECT_TRUE(agent_entry_highlighted(*s.w.view, local));

  // The local agent is highlighted again at this point, so the false result comes from the fold.
  // No redraw is needed, because the function reads the view's state.
  s.w.view->sidebar.agents_collapsed = true;
  EXPECT_FALSE(sidebar_has_highlighted_agent(*s.w.view)) << "a folded list highlights nothing";
}

TEST(SidebarWorkspaces, TheHomeWorkspaceHeadsItsGroupAndAFoldHidesTheRest) {
  ShellFixture f;
  SidebarWindow s(f);
  s.w.view->settings.pane_gaps = true;
  // Two workspaces have the home directory as their cwd, but only the one that is not nested may
  // head the group. It is placed second to show that list order does not decide this.
  s.workspaces({workspace("w0", 0, home() + "/app", false, true), workspace("home", 1, home()),
                workspace("wt", 2, home(), true)});
  // Row ids end in the workspace's index, not its id. The head row shows the machine's label in
  // place of its own name, "home".
  EXPECT_EQ(s.w.window.text("korvo-workspace-local-1"), "Local");
  EXPECT_EQ(s.w.window.text("korvo-workspace-local-2"), "wt") << "a nested home is a child";
  EXPECT_FALSE(s.w.window.bounds("korvo-machine-local"));
  // A nested row is indented by 4 px more than a plain child, 16 against 12.
  EXPECT_EQ(s.w.style_of("korvo-workspace-local-0")->padding.left, korvo_ui::px(12));
  EXPECT_EQ(s.w.style_of("korvo-workspace-local-2")->padding.left, korvo_ui::px(16));

  // Folding: the rows go, the home row keeps the highlight of the hidden active workspace.
  s.w.window.click("korvo-machine-fold-local");
  s.w.redraw();
  EXPECT_TRUE(s.w.view->sidebar.folded_machines.contains("local"));
  EXPECT_FALSE(s.w.window.bounds("korvo-workspace-local-0"));
  EXPECT_TRUE(s.w.window.bounds("korvo-workspace-local-1"));
  EXPECT_FALSE(s.w.view->selected_endpoint) << "the fold selects nothing";

  // Without a home workspace a machine row heads the group and folds it the same way.
  s.workspaces(
      {workspace("w0", 0, home() + "/app", false, true), workspace("wt", 2, home(), true)});
  EXPECT_EQ(s.w.window.text("korvo-machine-local"), "Local");
  // The machine is still folded from the click above, as the fold is kept by machine id and not by
  // row. The next click therefore unfolds it and brings the row back.
  EXPECT_FALSE(s.w.window.bounds("korvo-workspace-local-0"));
  s.w.window.click("korvo-machine-fold-local");
  s.w.redraw();
  EXPECT_TRUE(s.w.window.bounds("korvo-workspace-local-0"));
}

TEST(SidebarWorkspaces, PressingARowAsksTheDaemonForThatWorkspaceAndRightOpensItsMenu) {
  testing::AttachFixture f;
  // The script is given before the server starts. The window is then ticked until a session is
  // attached and a frame has arrived, since the lines below write into the view's screen.
  f.script(testing::kOneFrame);
  f.start_server("default");
  RootWindow w(f.shell(), QSizeF(1400, 900));
  ASSERT_TRUE(f.tick_until(w.view, [](const KorvoView& v) {
    return v.session_attached && v.screen && v.screen->frame;
  }));
  korvo_client::ShellSidebars layout;
  layout.layout.left.width = kSidebarColumns;
  w.view->screen->sidebars = layout;
  w.view->screen->workspaces = {workspace("w0", 0, "/srv/a", false, true),
                                workspace("w1", 1, "/srv/b")};
  w.view->screen->workspaces_received = true;
  w.redraw();
  ASSERT_TRUE(w.window.bounds("korvo-workspace-local-1"));
  // A row without width would give the click below nothing to hit.
  ASSERT_GT(w.window.bounds("korvo-workspace-local-1")->width(), 0);

  w.window.click("korvo-workspace-local-1");
  // The request travels to the server, so the test ticks until its log shows the target instead of
  // checking right after the click.
  EXPECT_TRUE(f.tick_until(w.view, [&f](const KorvoView&) {
    return !f.log_lines_containing("FocusTarget target=\"w1\"").empty();
  }));
  w.window.click("korvo-workspace-local-0", korvo_ui::MouseButton::Right);
  // back() on an empty vector is undefined, so the test must stop here if no menu was requested.
  ASSERT_FALSE(f.menus->requests.empty());
  EXPECT_EQ(f.menus->requests.back().target,
            MenuTarget(WorkspaceTarget{"local", "w0", "w0", "/srv/a", std::nullopt, 0}));
  EXPECT_FALSE(f.menus->requests.back().pinned);
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) {
    pin_workspace(v, cx, "local", "/srv/a", "w0", true);
  });
  // A second right click is needed because the pinned state is read from the newest request; the
  // earlier one was made before the pin.
  w.window.click("korvo-workspace-local-0", korvo_ui::MouseButton::Right);
  EXPECT_TRUE(f.menus->requests.back().pinned) << "the menu offers to unpin it";
}

TEST(SidebarGithub, TheFormFollowsTheAccountAndTheList) {
  ShellFixture f;
  SidebarWindow s(f);
  auto repo = [](std::string name) {
    RepoSummary r;
    r.full_name = std::move(name);
    return r;
  };
  GithubState& g = s.w.view->github;
  g.status = GithubAccountStatus::SignedIn;
  g.login = "alice";
  g.loaded = true;
  // One owner's name begins with the other's. The login's own repository drops its owner, while
  // "alice-x/tool" keeps it, so a bare prefix match on "alice" would fail here.
  g.repositories = {repo("alice/tool"), repo("alice-x/tool")};
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-github-toggle"), "REPOSITORIES");
  // The window joins a row's texts without separators, so what follows the name in the row runs
  // straight on from it.
  EXPECT_EQ(s.w.window.text("korvo-gh-repo-alice/tool"), "tool00");
  EXPECT_EQ(s.w.window.text("korvo-gh-repo-alice-x/tool"), "alice-x/tool00");

  // The list stays marked as loaded while it is emptied and given an error, which sets the two
  // messages against each other: the empty text wins.
  g.repositories.clear();
  g.error = "gh failed";
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-github-skeleton-0"));
  EXPECT_NE(s.texts().find("No repositories yet"), std::string::npos);
  EXPECT_EQ(s.texts().find("gh failed"), std::string::npos) << "a loaded list says it is empty";

  // Neither loaded nor failed now counts as waiting. At two ids to a bar, four bars end at 7.
  g.loaded = false;
  g.error.reset();
  s.w.redraw();
  EXPECT_TRUE(s.w.window.bounds("korvo-github-skeleton-7")) << "four bars";

  g.status = GithubAccountStatus::Advice;
  g.advice = "Run gh auth login";
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-github-toggle"), "GITHUB");
  // Heading and advice appear as one run because the texts are joined; finding them so also shows
  // that nothing is drawn between them.
  EXPECT_NE(s.texts().find("GITHUBRun gh auth login"), std::string::npos);
  // The account status is still Advice, so the missing tool alone takes away a section that was
  // drawn a moment ago.
  g.gh_missing = true;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-github-toggle")) << "no gh: no section";
  g.status = GithubAccountStatus::SignedIn;
  s.w.view->settings.github_repositories = false;
  s.w.redraw();
  EXPECT_FALSE(s.w.window.bounds("korvo-github-toggle"));
}

TEST(SidebarTolka, DroppingAPersonOnADaemonRewritesTheOrder) {
  ShellFixture f;
  SidebarWindow s(f);
  auto social = std::make_shared<ChatSocial>();
  social->ready = true;
  // One daemon with one agent: the row's id names both, but its text is the daemon's name,
  // "Studio", not the agent's.
  social->daemons = {{"d1", "Studio", true, std::nullopt, {{"a1", "pi", std::nullopt}}}};
  social->people = {{"p1", "Ann", std::nullopt, 2, true}};
  s.w.view->chat_social = social;
  s.w.redraw();
  EXPECT_EQ(s.w.window.text("korvo-tolka-agent-d1-a1"), "Studio");
  // With no order saved yet, the daemon is drawn above the person; the drag below reverses this.
  EXPECT_EQ(s.top_down({"korvo-tolka-person-p1", "korvo-tolka-agent-d1-a1"}),
            (std::vector<std::string>{"korvo-tolka-agent-d1-a1", "korvo-tolka-person-p1"}));

  const QPointF start = s.w.window.center_of("korvo-tolka-person-p1");
  s.w.window.mouse_down_at(start);
  // The first move goes 4 px past the drag threshold, so the press becomes a drag before the
  // pointer heads for its target. The button is passed with each move to show it is still held.
  s.w.window.mouse_move_to(start + QPointF(korvo_ui::kDragThreshold + 4, 0),
                           korvo_ui::MouseButton::Left);
  const QPointF onto = s.w.window.center_of("korvo-tolka-agent-d1-a1");
  s.w.window.mouse_move_to(onto, korvo_ui::MouseButton::Left);
  s.w.window.mouse_up_at(onto);
  s.w.redraw();
  // The dropped person takes the place before the row it lands on. Entries carry a kind prefix,
  // and the daemon's uses the daemon id alone, without the agent's.
  EXPECT_EQ(s.w.view->settings.tolka_order, (std::vector<std::string>{"person:p1", "daemon:d1"}));
  // Loads the settings afresh from the config directory, so an order kept only in memory would not
  // pass.
  EXPECT_EQ(settings::Settings::load(f.config_dir()).tolka_order, s.w.view->settings.tolka_order)
      << "saved in the UI state";
  EXPECT_EQ(s.top_down({"korvo-tolka-person-p1", "korvo-tolka-agent-d1-a1"}),
            (std::vector<std::string>{"korvo-tolka-person-p1", "korvo-tolka-agent-d1-a1"}));

  // After the drag, a plain click on the same row must still open the person's thread.
  s.w.window.click("korvo-tolka-person-p1");
  EXPECT_TRUE(s.w.view->page_flags.chat_page_open);
  EXPECT_EQ(s.w.view->pages.chat.thread, (ChatThread{ChatThread::Kind::Contact, "p1", {}}));
}

TEST(SidebarFrame, AFrameInWhichNothingMovesRepaintsNoneOfTheSidebar) {
  ShellFixture f;
  SidebarWindow s(f);
  s.w.view->settings.pane_gaps = true;
  s.w.view->settings.sidebar_agent_paths = true;
  // The rows cover several looks at once: a home row, an active one, a nested one, and agents with
  // a highlight, different statuses and path lines.
  s.workspaces({workspace("home", 0, home()), workspace("w1", 1, home() + "/app", false, true),
                workspace("w2", 2, home() + "/app/wt", true)});
  s.agents({agent("p1", "working", true), agent("p2", "blocked"), agent("p3", "done")});
  // The same size as the window. The first repaint covers it completely, so that later ones report
  // only what changed.
  QImage backing(1400, 900, QImage::Format_ARGB32_Premultiplied);
  s.w.window.window().damage_all();
  s.w.window.repaint_damage(backing);
  // The fades and the highlights arrive; the first frame that paints a fill at rest still
  // repaints it, as the frame before could not vouch for its pixels.
  for (int i = 0; i < 2; ++i) {
    f.clock.advance(1s);
    s.w.window.window().request_frame();
    s.w.window.repaint_damage(backing);
  }
  // Time moves on by about one frame at 60 Hz, so anything still animating would show up as damage
  // here.
  f.clock.advance(16ms);
  s.w.window.window().request_frame();
  const QRegion damage = s.w.window.repaint_damage(backing);
  // toAlignedRect rounds outwards, so pixels the sidebar covers in part count as well. Damage
  // elsewhere in the window is allowed.
  EXPECT_FALSE(damage.intersects(s.w.window.bounds("korvo-sidebar")->toAlignedRect()))
      << damage.boundingRect().x() << "," << damage.boundingRect().y() << " "
      << damage.boundingRect().width() << "x" << damage.boundingRect().height();
}

TEST(SidebarTint, MixesTheBackgroundHalfwayToMuted) {
  ShellFixture f;
  SidebarWindow s(f);
  KorvoView& v = *s.w.view;
  // Each colour gets a channel of its own: accent is red, muted is blue and the background is
  // black, so a result shows how much of each went in.
  v.theme.window_bg = {0, 0, 0, 1};
  v.theme.fg = {1, 1, 1, 1};
  v.theme.accent = {1, 0, 0, 1};
  v.theme.muted = {0, 0, 1, 1};
  // With gaps on, 5 % accent makes the black background 0.05 red, and going halfway to muted
  // leaves 0.025 red and 0.5 blue. The transparent case keeps full blue at alpha 0.5: colours are
  // weighted by alpha, where a plain average would give 0.5 blue.
  const struct {
    const char* name;
    style::Rgba window_bg;
    bool gaps;
    bool tasks;
    SplitAxis split;
    style::Rgba expected;
  } kCases[] = {
      {"gaps off: no accent", {0, 0, 0, 1}, false, false, SplitAxis::None, {0, 0, 0.5f, 1}},
      {"gaps on, dark: 5 % accent",
       {0, 0, 0, 1},
       true,
       false,
       SplitAxis::None,
       {0.025f, 0, 0.5f, 1}},
      {"tasks page alone: no accent", {0, 0, 0, 1}, true, true, SplitAxis::None, {0, 0, 0.5f, 1}},
      {"tasks page beside the panes",
       {0, 0, 0, 1},
       true,
       true,
       SplitAxis::SideBySide,
       {0.025f, 0, 0.5f, 1}},
      {"transparent background mixes as muted",
       {0, 0, 0, 0},
       false,
       false,
       SplitAxis::None,
       {0, 0, 1, 0.5f}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every input that differs between cases is set again for each one, so nothing carries over.
    // The tint is computed from the view directly, without a redraw.
    v.theme.window_bg = c.window_bg;
    v.settings.pane_gaps = c.gaps;
    v.page_flags.tasks_open = c.tasks;
    v.split_axis = c.split;
    const style::Rgba tint = sidebar_tint(v);
    EXPECT_NEAR(tint.r, c.expected.r, 1e-5);
    EXPECT_NEAR(tint.g, c.expected.g, 1e-5);
    EXPECT_NEAR(tint.b, c.expected.b, 1e-5);
    EXPECT_NEAR(tint.a, c.expected.a, 1e-5);
  }
}

}  // namespace
}  // namespace korvo::gui
