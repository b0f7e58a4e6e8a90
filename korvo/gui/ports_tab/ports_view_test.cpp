// The Ports tab in a main window whose right sidebar shows it: the body by its four cases and an
// endpoint switch during a listing; a machine's rows with their status lines and buttons left to
// right; the details row; Open in browser and Kill with its prompt and toast; the Ports dot and
// title by the running forwards on every machine; the control tunnel switch. The frames are read
// through the window's debug tree; running forwards are real PortForwards over a stand-in ssh
// that holds the local port.
#include "korvo/gui/ports_tab/ports_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "korvo/gui/ctl_tunnel.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/topics.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_upkeep.h"
#include "korvo/gui/ports_tab/ports_upkeep_test_support.h"
#include "korvo/gui/ports_tab/ports_view_test_support.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/dialogs/inline_dialog.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo/gui/window/view/right_sidebar_nav.h"
#include "korvo_client/json.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::Json;
using korvo_client::machines::MachineInfo;
using korvo_client::ports::ListeningPort;
using ports_tab::ForwardClosed;
using ports_tab::ForwardKey;
using ports_tab::ForwardRunning;
using ports_tab::ForwardStarting;
using ports_tab::PortsTab;
using testing::PortsHost;
using testing::reachable;
using testing::serving;
using Strings = std::vector<std::string>;

// A running forward whose stand-in ssh holds a free local port, as ssh does while it forwards.
ForwardRunning held_local_forward(const std::filesystem::path& dir) {
  // The number is picked first because the script and start() must both be given the same one: the
  // script binds it, and the forward is told to use it.
  const auto local = korvo_client::ports::free_local_port(0);
  EXPECT_TRUE(local);
  // exec replaces the shell with Python, so the process that was started is the one holding the
  // port. It sleeps 60 s, long enough for a test, and then ends by itself.
  const auto ssh = testing::stand_in_ssh(
      dir, fmt::format("exec python3 -c 'import socket,time; s=socket.socket(); "
                       "s.bind((\"127.0.0.1\",{})); s.listen(); time.sleep(60)'",
                       *local));
  // The variable points at the script only until this function returns, so the forward has to be
  // started inside this scope.
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}});
  auto forward = korvo_client::ports::PortForward::start(
      {.destination = "box", .binary = "dasko", .session = {}}, *local, "localhost", 3000);
  // gtest evaluates the streamed message only when the check fails, so error() is not read on a
  // forward that started.
  EXPECT_TRUE(forward) << forward.error();
  return ForwardRunning{std::move(*forward), *local};
}

// One host goes through the cases in an order that matters: nothing listed yet, an error before
// any list, an empty list, a list with one row, then the same error again. The two errors differ
// only in whether a list came before them, and that decides between the notice and the old rows.
TEST(PortsView, TheBodyShowsRowsTheEmptyLineAnErrorOrThatItLooks) {
  PortsHost h;
  EXPECT_EQ(h.text("korvo-ports-title"), "Listening on this computer");
  EXPECT_TRUE(h.shown("korvo-ports-refresh"));
  EXPECT_FALSE(h.shown("korvo-ports-ctl-tunnel")) << "this computer has no tunnel";
  EXPECT_EQ(h.text("korvo-ports-notice"), "Looking for listening ports…");

  // Sets the tab's endpoint to the window's, as listed() does, so that the error belongs to the
  // endpoint on show.
  h.tab().endpoint = h.v().endpoint;
  h.tab().listing.apply(std::unexpected(std::string("couldn't list the ports")));
  h.w.redraw();
  EXPECT_EQ(h.text("korvo-ports-notice"), "couldn't list the ports") << "an error before a list";

  h.listed({});
  EXPECT_EQ(h.text("korvo-ports-notice"),
            "Nothing is listening yet. Start a dev server and it appears here.");

  h.listed({serving(3000, 1, "node", "node srv.js")});
  EXPECT_TRUE(h.shown("korvo-ports-list"));
  EXPECT_EQ(h.text("korvo-ports-port-3000"), "3000");
  EXPECT_EQ(h.text("korvo-ports-command-3000"), "node");
  EXPECT_FALSE(h.shown("korvo-ports-notice"));

  h.tab().listing.apply(std::unexpected(std::string("couldn't list the ports")));
  h.w.redraw();
  EXPECT_TRUE(h.shown("korvo-ports-row-3000")) << "an error after a list leaves it on show";
  EXPECT_FALSE(h.shown("korvo-ports-notice"));

  h.click("korvo-ports-refresh");
  // click() redraws without running the upkeep, so loaded_at is seen here as the button left it,
  // before a tick can act on it.
  EXPECT_FALSE(h.tab().loaded_at) << "Refresh lists again at the next tick";
}

// The switch has two parts. The first tick must clear m1's rows and details while the old listing
// still counts as running. The second receives m1's answer, which must free the tab to list this
// computer without drawing m1's row.
TEST(PortsView, AnEndpointSwitchDuringAListingClearsAtOnceAndDropsTheLateAnswer) {
  PortsHost h;
  h.on_machine({reachable("m1")}, "m1");
  h.listed({serving(3000, 1, "node", "node srv.js")});
  // Set by hand, with no worker behind it: only the message posted below can end this listing, so
  // the test decides when the late answer comes.
  h.tab().listing_in_flight = true;
  h.tab().expanded = true;
  h.tab().expanded_port = 3000;
  h.w.redraw();
  ASSERT_TRUE(h.shown("korvo-ports-row-3000"));
  EXPECT_EQ(h.text("korvo-ports-title"), "Listening on m1");

  // An empty endpoint stands for this computer. The tab still holds m1 until the tick compares the
  // two.
  h.v().endpoint.reset();
  h.tick();
  EXPECT_EQ(h.text("korvo-ports-notice"), "Looking for listening ports…");
  EXPECT_FALSE(h.tab().expanded) << "the details go with the listing";
  EXPECT_TRUE(h.tab().listing_in_flight) << "no second listing while one runs";

  jobs::post(h.v().results->ports.tx,
             jobs::Listing{"m1", std::vector<ListeningPort>{serving(3000, 1, "node", "n")}});
  // The answer carries port 3000 again, so accepting it by mistake would bring the row back. The
  // flag is true after this tick for a new reason: a listing of this computer has begun, and the
  // host's destructor waits for that one.
  h.tick();
  EXPECT_FALSE(h.shown("korvo-ports-row-3000")) << "m1's late answer is dropped";
  EXPECT_TRUE(h.tab().listing_in_flight) << "the late answer ended the old listing; this one "
                                            "lists this computer";
}

// Each port stands for one case of a row: 3000 has no forward, 3001 is starting, 3002 has closed,
// 3003 has no pid, and 4000 is missing from the listing and has a row only because of its closed
// forward.
TEST(PortsView, AMachinesRowsShowTheirStatusLinesAndButtonsLeftToRight) {
  PortsHost h;
  h.on_machine({reachable("m1")}, "m1");
  // A reference to the tab's own map, so the checks after the clicks below see what the buttons
  // removed or added.
  auto& forwards = h.tab().forwards;
  forwards.emplace(ForwardKey{"m1", 3001}, ForwardStarting{});
  forwards.emplace(ForwardKey{"m1", 3002}, ForwardClosed{"The connection closed"});
  forwards.emplace(ForwardKey{"m1", 4000}, ForwardClosed{"ssh exited (1)"});
  forwards.emplace(ForwardKey{"m2", 5000}, ForwardStarting{});
  h.listed({serving(3000, 10, "node", "node a.js"), serving(3001, 11, "vite", "vite"),
            serving(3002, 12, "rails", "rails s"), serving(3003, std::nullopt, "", "")});

  // Kill needs a pid, so 3003 lacks it. Forward is offered when none is starting, so 3001 lacks
  // it. 4000 no longer listens, which leaves only Dismiss.
  const struct {
    std::uint16_t port;
    Strings buttons;
    const char* status;
    style::Rgba color;
  } kRows[] = {
      {3000, {"forward", "kill"}, "<none>", {}},
      {3001, {"kill"}, "Forwarding…", h.v().theme.muted},
      {3002, {"forward", "kill"}, "The connection closed", h.v().theme.alert},
      {3003, {"forward"}, "<none>", {}},
      {4000, {"dismiss"}, "ssh exited (1)", h.v().theme.alert},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.port);
    EXPECT_EQ(h.buttons(r.port), r.buttons);
    EXPECT_EQ(h.text(fmt::format("korvo-ports-status-{}", r.port)), r.status);
    // A row without a status line has no such element, so there is no style to look up and its
    // color in the table is unused.
    if (std::string_view(r.status) != "<none>") {
      const auto* style = h.w.style_of(fmt::format("korvo-ports-status-{}", r.port));
      ASSERT_NE(style, nullptr);
      EXPECT_EQ(style->text.color, style::to_hsla(r.color));
    }
  }
  EXPECT_EQ(h.text("korvo-ports-command-4000"), "no longer listening");
  EXPECT_FALSE(h.shown("korvo-ports-row-5000")) << "another machine's forward";
  EXPECT_TRUE(h.shown("korvo-ports-ctl-tunnel"));

  h.click("korvo-ports-dismiss-4000");
  EXPECT_FALSE(forwards.contains({"m1", 4000}));
  EXPECT_FALSE(h.shown("korvo-ports-row-4000"));

  // Forwarding a machine without SSH says why and starts nothing.
  h.v().machines = {testing::ssh_machine("m1")};
  // The new machine keeps the id m1, so the endpoint on show still finds it; only the empty
  // destination takes SSH away.
  h.v().machines[0].destination.clear();
  h.w.redraw();
  h.click("korvo-ports-forward-3000");
  // Port 3000 had no entry before the click, so any entry now would mean that a forward was begun.
  EXPECT_FALSE(forwards.contains({"m1", 3000}));
  // An ASSERT, since back() on an empty list is undefined.
  ASSERT_FALSE(h.v().toasts.entries().empty());
  EXPECT_EQ(h.v().toasts.entries().back().message,
            "This machine has no SSH profile to forward through");
}

// At most one row is open at a time, so a click on another row closes the first as it opens its
// own.
TEST(PortsView, ARowClickOpensItsDetailsASecondClosesThemAnotherMovesThem) {
  PortsHost h;
  h.listed({serving(3000, 42, "node", "node srv.js --port 3000"),
            serving(8080, std::nullopt, "java", "")});
  // The steps build on each other: open 3000, close it, open it again, move to 8080, then press a
  // button in row 3000, which must leave 8080 open. Reordering them changes what each one should
  // show.
  const struct {
    const char* clicked;
    const char* open;  // the row whose details show, or none
  } kClicks[] = {{"korvo-ports-row-3000", "3000"},
                 {"korvo-ports-row-3000", nullptr},
                 {"korvo-ports-row-3000", "3000"},
                 {"korvo-ports-row-8080", "8080"},
                 {"korvo-ports-open-3000", "8080"}};
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.clicked);
    h.click(c.clicked);
    // The null test comes first because a string_view must not be built from a null pointer.
    EXPECT_EQ(h.shown("korvo-ports-details-3000"), c.open && std::string_view(c.open) == "3000");
    EXPECT_EQ(h.shown("korvo-ports-details-8080"), c.open && std::string_view(c.open) == "8080");
  }
  EXPECT_EQ(h.desktop->urls, Strings{"http://localhost:3000"}) << "a button does not reach its row";
  // The loop ends with 8080 open. It was listed with an empty command line, so its details say so
  // instead of showing a blank.
  EXPECT_TRUE(h.shows_text("The host didn't report a command"));
  h.click("korvo-ports-row-3000");
  EXPECT_TRUE(h.shows_text("pid 42"));
  EXPECT_TRUE(h.shows_text("node srv.js --port 3000"));
}

// The prompt's detail holds the pid and the command line, or the process name where there is no
// command line: port 9000 is listed with an empty one and gives "pid 7 · sleep".
TEST(PortsView, KillAsksWithTheCommandLineAndItsToastNamesTheProcess) {
  PortsHost h;
  h.listed({serving(8000, 4242, "python3", "python3 -m http.server 8000"),
            serving(9000, 7, "sleep", "")});
  const struct {
    std::uint16_t port;
    const char* detail;
    const char* process;
  } kCases[] = {{8000, "pid 4242 · python3 -m http.server 8000", "python3"},
                {9000, "pid 7 · sleep", "sleep"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.port);
    h.click(fmt::format("korvo-ports-kill-{}", c.port));
    ASSERT_TRUE(h.v().menu_prompt);
    EXPECT_EQ(h.v().menu_prompt->title, "Kill process");
    // get_if gives null when the prompt is of another kind, and the ASSERT after it stops the test
    // before kill is read.
    const auto* kill = std::get_if<KillProcess>(&h.v().menu_prompt->kind);
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->detail, c.detail);
    EXPECT_EQ(kill->command, c.process);
    EXPECT_EQ(kill->pid, c.port == 8000 ? 4242u : 7u);
    EXPECT_TRUE(h.shows_text(c.detail));
    EXPECT_FALSE(h.tab().expanded) << "the click does not reach the row";
    // The prompt is dropped and not confirmed: 4242 and 7 are invented pids that may belong to
    // real processes on the machine running the test. The next round also needs to start without a
    // prompt.
    h.v().menu_prompt.reset();
    h.w.redraw();
  }
  // What the kill worker answers for that prompt.
  jobs::post(h.v().results->ports.tx, jobs::Killed{"python3", std::nullopt, 8000, {}});
  h.tick();
  ASSERT_FALSE(h.v().toasts.entries().empty());
  EXPECT_EQ(h.v().toasts.entries().back().message, "Asked python3 on port 8000 to stop");
}

// Forwards are added in stages to a single map, and after each stage both places for the dot are
// checked along with the title.
TEST(PortsView, TheDotAndTitleCountTheRunningForwardsOfEveryMachine) {
  PortsHost h;
  h.listed({});
  // The header's button while the sidebar is open, the tab bar's while it is hidden; the title
  // is the tooltip of both.
  const auto expect_title = [&](bool dot, const char* title) {
    // Each call ends with the sidebar hidden, and the next begins by opening it again, hence the
    // comparison before the toggle.
    for (const bool open : {true, false}) {
      SCOPED_TRACE(open ? "header" : "tab bar");
      h.w.view.update([open](KorvoView& v, korvo_ui::Context& cx) {
        if (v.layout_motion.open != open) toggle_right_sidebar(v, cx);
      });
      h.settle();
      EXPECT_TRUE(h.shown(open ? "korvo-right-sidebar-ports" : "korvo-right-ports-toggle"));
      // Counts the dots instead of asking whether one shows, so a dot drawn in both the header and
      // the tab bar would fail.
      EXPECT_EQ(h.count_id("korvo-ports-dot"), dot ? 1u : 0u);
    }
    // What both buttons take as their tooltip.
    EXPECT_EQ(right_sidebar::ports_title(calls::active_forwards(h.v())), title);
  };
  {
    SCOPED_TRACE("none");
    // These two entries stay in the map for the later stages and must never count: the last stage
    // holds five entries and its title says 3.
    auto& forwards = h.tab().forwards;
    forwards.emplace(ForwardKey{"m1", 3001}, ForwardStarting{});
    forwards.emplace(ForwardKey{"m1", 3002}, ForwardClosed{"The connection closed"});
    expect_title(false, "Ports");
  }
  // Declared outside the stages so that the scripts stay on disk while their forwards run.
  korvo_testing::TempDir ssh_dirs[3];
  {
    SCOPED_TRACE("one");
    h.tab().forwards.emplace(ForwardKey{"m1", 3000}, held_local_forward(ssh_dirs[0].path()));
    expect_title(true, "Ports · 1 forwarded");
  }
  {
    SCOPED_TRACE("three, one on another machine");
    h.tab().forwards.emplace(ForwardKey{"m1", 3003}, held_local_forward(ssh_dirs[1].path()));
    // Port 3000 is forwarded on m1 as well; the key includes the machine, so the two are separate
    // entries and both count.
    h.tab().forwards.emplace(ForwardKey{"m2", 3000}, held_local_forward(ssh_dirs[2].path()));
    expect_title(true, "Ports · 3 forwarded");
  }
  // The directories are declared after the host and so are destroyed before it. Clearing the map
  // here ends the forwards while their scripts still exist.
  h.tab().forwards.clear();
}

TEST(PortsView, TheTunnelSwitchSavesTheMachineAndTunnelsOnlyEnabledMachinesThatSshReaches) {
  korvo_testing::TempDir dir;
  // The tunnels' ssh never opens: each stays Connecting while the test looks.
  const auto ssh = testing::stand_in_ssh(dir.path(), "exec sleep 30");
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}});
  PortsHost h;
  // The three machines separate the conditions for a tunnel: m1 meets both but is not yet in the
  // settings, m2 is in them but disabled, and m3 is in them but has no SSH destination.
  MachineInfo no_ssh = reachable("m3");
  no_ssh.destination.clear();
  h.on_machine({reachable("m1"), reachable("m2", false), no_ssh}, "m1");
  h.v().settings.ctl_tunnels = {"m2", "m3"};
  h.listed({});
  EXPECT_EQ(h.text("korvo-ports-ctl-tunnel-title"), "Let agents on m1 drive this window");
  EXPECT_EQ(h.text("korvo-ports-ctl-tunnel-detail"), "Off. Agents there cannot reach this window.");

  // Reads the file anew at each call, so the checks cover what reached the disk and not only the
  // settings in memory. A missing key reads as an empty list.
  const auto saved = [&] {
    std::ifstream in(h.v().config_dir / "settings.json");
    return Json::parse(in).value("ctl_tunnels", Json::array());
  };
  h.click("korvo-ports-ctl-tunnel");
  // The new id goes to the end, and the ids already there keep their order even though neither of
  // them gets a tunnel.
  EXPECT_EQ(h.v().settings.ctl_tunnels, (Strings{"m2", "m3", "m1"}));
  EXPECT_EQ(saved(), (Json{"m2", "m3", "m1"}));
  EXPECT_TRUE(ctl_tunnel::state("m1")) << "enabled, with SSH";
  EXPECT_FALSE(ctl_tunnel::state("m2")) << "not enabled";
  EXPECT_FALSE(ctl_tunnel::state("m3")) << "no SSH target";
  EXPECT_EQ(h.text("korvo-ports-ctl-tunnel-detail"), "Connecting…");

  // The second click must undo the first in all places: the settings, the file, the tunnel and the
  // text.
  h.click("korvo-ports-ctl-tunnel");
  EXPECT_EQ(h.v().settings.ctl_tunnels, (Strings{"m2", "m3"}));
  EXPECT_EQ(saved(), (Json{"m2", "m3"}));
  EXPECT_FALSE(ctl_tunnel::state("m1"));
  EXPECT_EQ(h.text("korvo-ports-ctl-tunnel-detail"), "Off. Agents there cannot reach this window.");
}

}  // namespace
}  // namespace korvo::gui
