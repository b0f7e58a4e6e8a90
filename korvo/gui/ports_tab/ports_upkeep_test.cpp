// The Ports tab's pump steps driven by the window's tick on an injected clock: a forward whose
// ssh child dies, the stop and forward toasts, one port on two machines, a machine without SSH,
// an endpoint switch; and the home folders of the SSH machines the window shows, asked once per
// machine through a stand-in ssh that logs whom it was asked to reach.
#include "korvo/gui/ports_tab/ports_upkeep.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/ports_tab/ports_tab_state.h"
#include "korvo/gui/ports_tab/ports_upkeep_test_support.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/home_folders.h"
#include "korvo/gui/window/session/machine_list.h"
#include "korvo/gui/window/session/parked_session.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using korvo_client::machines::MachineInfo;
using ports_tab::ForwardClosed;
using ports_tab::ForwardKey;
using ports_tab::ForwardRunning;
using testing::listing_done;
using testing::PortsTabWindow;
using testing::ShellFixture;
using testing::ssh_machine;
using testing::stand_in_ssh;
using testing::tab_in;
using testing::unreaped_child;

// Runs a real child behind the forward, kills it from outside and expects the tick alone to
// notice, close the entry with a message and collect the child.
TEST(PortsUpkeep, AForwardWhoseSshChildIsKilledClosesWithoutAZombie) {
  korvo_testing::TempDir dir;
  const auto port = korvo_client::ports::free_local_port(0);
  ASSERT_TRUE(port);
  // The script writes $$ before exec, and exec keeps the pid, so the number in this file belongs
  // to the python process that holds the port.
  const auto pid_file = dir.path() / "pid";
  // Holds the local port as ssh does while it forwards.
  const auto ssh = stand_in_ssh(
      dir.path(),
      fmt::format("echo $$ > '{}'; exec python3 -c 'import socket,time; s=socket.socket(); "
                  "s.bind((\"127.0.0.1\",{})); s.listen(); time.sleep(60)'",
                  pid_file.string(), *port));
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}});
  auto forward = korvo_client::ports::PortForward::start(
      {.destination = "box", .binary = "dasko", .session = {}}, *port, "localhost", 3000);
  ASSERT_TRUE(forward) << forward.error();

  PortsTabWindow w;
  // The running forward arrives as a worker's answer would. Its key is the machine and the remote
  // port, 3000; the local port appears in the toast and not in the key.
  w.post(jobs::Forwarded{"box", 3000, jobs::RunningForward{std::move(*forward), *port}});
  w.tick();
  EXPECT_EQ(w.toasts(),
            std::vector<std::string>{fmt::format("Forwarded port 3000 to localhost:{}", *port)});
  auto& forwards = w.view->pages.get<ports_tab::PortsTab>().forwards;
  ASSERT_TRUE(std::holds_alternative<ForwardRunning>(forwards.at({"box", 3000})));

  std::ifstream pid_in(pid_file);
  pid_t pid = 0;
  pid_in >> pid;
  // The pid stays 0 if the file could not be read, and kill with pid 0 signals the whole process
  // group, the test included. The assertion has to end the test before that call.
  ASSERT_GT(pid, 0);
  ASSERT_EQ(::kill(pid, SIGKILL), 0);
  // The entry must stay in the map after its child dies, now in the closed state: at() throws if
  // it is gone.
  w.tick_until([](const ports_tab::PortsTab& tab) {
    return std::holds_alternative<ForwardClosed>(tab.forwards.at({"box", 3000}));
  });
  EXPECT_EQ(std::get<ForwardClosed>(forwards.at({"box", 3000})).message, "The connection closed");
  EXPECT_FALSE(unreaped_child(pid));
  forwards.clear();  // the reaped child is not signalled again
}

TEST(PortsUpkeep, OnePortOnTwoMachinesIsTwoEntriesAndAFailedStartClosesQuietly) {
  PortsTabWindow w;
  // No starting entry was put in beforehand, so these answers create the entries themselves. Both
  // use port 3000 and stay apart by machine name.
  w.post(jobs::Forwarded{"box", 3000, std::unexpected("ssh exited (exit status: 255)")});
  w.post(jobs::Forwarded{"lab", 3000, std::unexpected("refused")});
  w.post(jobs::Abandoned{"lab", 3000});  // too late: the entry is no longer starting
  w.tick();
  const auto& forwards = w.view->pages.get<ports_tab::PortsTab>().forwards;
  ASSERT_EQ(forwards.size(), 2u);
  EXPECT_EQ(std::get<ForwardClosed>(forwards.at({"box", 3000})).message,
            "ssh exited (exit status: 255)");
  EXPECT_EQ(std::get<ForwardClosed>(forwards.at({"lab", 3000})).message, "refused");
  EXPECT_TRUE(w.toasts().empty());
}

TEST(PortsUpkeep, AStopToastsDropsTheForwardAndListsAgainAtOnce) {
  PortsTabWindow w;
  // Waits out the window's first listing, so that an in-flight flag seen later can only belong to
  // a new one.
  w.tick_until(listing_done);
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<ports_tab::PortsTab>().forwards.emplace(ForwardKey{"box", 3000},
                                                        ports_tab::ForwardStarting{});
  });
  // The empty last field means the request succeeded; the same field carries the error text in the
  // second half of the test.
  w.post(jobs::Killed{"node", "box", 3000, {}});
  w.tick();
  EXPECT_EQ(w.toasts(), std::vector<std::string>{"Asked node on port 3000 to stop"});
  EXPECT_TRUE(w.view->pages.get<ports_tab::PortsTab>().forwards.empty());
  // The clock has not been advanced since the first listing, so the 3 s interval alone would have
  // held this one back.
  EXPECT_TRUE(w.view->pages.get<ports_tab::PortsTab>().listing_in_flight)
      << "listed again in the same tick";

  w.tick_until(listing_done);
  // No endpoint stands for this computer. The error text becomes the toast as it is.
  w.post(jobs::Killed{"node", std::nullopt, 3000, std::unexpected("Operation not permitted")});
  w.tick();
  EXPECT_EQ(w.toasts().back(), "Operation not permitted");
}

TEST(PortsUpkeep, AMachineWithoutSshIsNotListedAndASwitchListsAtOnce) {
  PortsTabWindow w;
  w.tick_until(listing_done);
  // With nothing but an id, this machine yields no SSH target, which sends the upkeep down its
  // error path before any job is started.
  MachineInfo plain;
  plain.id = "plain";
  w.run([&](KorvoView& v, korvo_ui::Context&) {
    v.machines = {plain, ssh_machine("box")};
    v.endpoint = "plain";
  });
  w.tick();
  EXPECT_EQ(w.view->pages.get<ports_tab::PortsTab>().listing.error,
            std::string(ports_tab::kPortsNeedSsh));
  EXPECT_FALSE(w.view->pages.get<ports_tab::PortsTab>().listing_in_flight) << "no worker";

  // Set before the switch, because the next tick starts a listing on "box" that goes through ssh.
  korvo_testing::ScopedEnv env({{"DASKO_SSH", FAKE_SSH_PATH}});
  w.run([](KorvoView& v, korvo_ui::Context&) { v.endpoint = "box"; });
  w.tick();
  EXPECT_FALSE(w.view->pages.get<ports_tab::PortsTab>().listing.error)
      << "the switch cleared the listing";
  EXPECT_TRUE(w.view->pages.get<ports_tab::PortsTab>().listing_in_flight);
  // The environment guard was declared after the window and is undone before the window's
  // destructor can wait, so the listing has to finish here, while the variable is still set.
  w.tick_until(listing_done);
}

TEST(PortsUpkeep, TheListingIsReadEvery3sActiveAnd15sInactive) {
  PortsTabWindow w;
  w.tick_until(listing_done);
  const struct {
    int activity;
    std::chrono::seconds interval;
  } kCadences[] = {{1, ports_tab::kPortsActiveInterval}, {0, ports_tab::kPortsIdleInterval}};
  // A round starts with a listing whose load time equals the clock. One millisecond short of the
  // interval, 2.999 s or 14.999 s, must start nothing; the last millisecond makes it due. The
  // listing is then finished so that the next round starts from the same state.
  for (const auto& c : kCadences) {
    SCOPED_TRACE(c.activity);
    w.f.activity = c.activity;
    w.tick();
    w.f.clock.advance(c.interval - 1ms);
    w.tick();
    EXPECT_FALSE(w.view->pages.get<ports_tab::PortsTab>().listing_in_flight);
    w.f.clock.advance(1ms);
    w.tick();
    EXPECT_TRUE(w.view->pages.get<ports_tab::PortsTab>().listing_in_flight);
    w.tick_until(listing_done);
  }
}

TEST(HomeFolders, OneLookupPerSshMachineWithFoldersForTheWindowsLife) {
  korvo_testing::TempDir dir;
  const auto log = dir.path() / "asked";
  // The script skips options, taking two words for -o, -O, -L and -R and one for other dashes,
  // logs the first plain word as the destination and runs what follows. For "-o X a echo hi" it
  // logs "a" and runs "echo hi".
  const auto ssh = stand_in_ssh(dir.path(), fmt::format(R"(while [ $# -gt 0 ]; do
  case "$1" in -o | -O | -L | -R) shift 2 ;; -*) shift ;; *) break ;; esac
done
echo "$1" >> '{}'
shift
exec /bin/sh -c "$*")",
                                                        log.string()));
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}, {"HOME", "/home/remote"}});
  ShellFixture f;
  auto view = f.open_window();
  // Calls the two home-folder steps directly instead of ticking the window, with finished answers
  // applied before new lookups are requested.
  const auto step = [&] {
    return view.update([](KorvoView& v, korvo_ui::Context& cx) {
      apply_machine_results(v, cx);
      return request_home_folders(v, cx);
    });
  };
  view.update([](KorvoView& v, korvo_ui::Context&) {
    // Covers three situations: "a" is on show and has a folder in a tab that is not active, "b" is
    // parked with a folder, and "c" is parked without tabs.
    v.machines = {ssh_machine("a"), ssh_machine("b"), ssh_machine("c")};
    v.current_machine = v.machines[0];
    v.endpoint = "a";
    v.lists.tabs = {tab_in(""), tab_in("/srv/a", false)};
    ParkedSession b;
    b.lists.tabs = {tab_in("/srv/b")};
    v.links->park(std::string("b"), std::move(b));
    v.links->park(std::string("c"), ParkedSession{});  // no folders yet
  });
  // Lookups run outside this thread, so the loop waits in real time, at most 400 times 5 ms, or
  // about 2 s.
  for (int i = 0; i < 400 && view->machine_homes.size() < 2; ++i) {
    step();
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_EQ(view->machine_homes,
            (std::map<std::string, std::string>{{"a", "/home/remote"}, {"b", "/home/remote"}}));

  // "c" gets a folder later and is asked then; "a" and "b" never again.
  view.update([](KorvoView& v, korvo_ui::Context&) {
    v.links->find("c")->lists.tabs = {tab_in("/srv/c")};
  });
  for (int i = 0; i < 400 && view->machine_homes.size() < 3; ++i) {
    step();
    std::this_thread::sleep_for(5ms);
  }
  // Extra steps after all three homes are known give a repeated lookup the chance to show up in
  // the log.
  for (int i = 0; i < 10; ++i) step();
  std::ifstream in(log);
  std::vector<std::string> asked;
  for (std::string line; std::getline(in, line);) asked.push_back(line);
  // The order of the lookups is not part of the test, but their number is: a sorted vector keeps
  // duplicates, where a set would hide a second lookup.
  std::ranges::sort(asked);
  EXPECT_EQ(asked, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(view->home_lookup_in_flight);
}

}  // namespace
}  // namespace korvo::gui
