// The Ports tab's rows: the listing, then the forwards that lost their port; each row's status
// line, colour and buttons by where it is and by its forward's state; the details block and its
// toggle. A running forward is a real PortForward over a stand-in ssh that holds the local port.
#include "korvo/gui/ports_tab/port_list.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::ports_tab {
namespace {

using korvo_client::ports::ListeningPort;
using korvo_client::ports::PortForward;
using A = PortAction;

// A row that nothing listens on any more, as port_rows makes it.
PortRow gone_row(std::uint16_t port) {
  // Has to match port_rows field for field, since a test below compares the two with ==.
  PortRow row;
  row.port.host = "localhost";
  row.port.port = port;
  row.listening = false;
  return row;
}

// Only the port, pid and command vary, being the fields these tests depend on; the process and
// host are fixed.
ListeningPort listed(std::uint16_t port, std::optional<std::uint32_t> pid, std::string command) {
  return {.process = "node",
          .command = std::move(command),
          .host = "localhost",
          .pid = pid,
          .port = port};
}

// A forward whose ssh stand-in holds `local` as ssh would while it forwards.
PortForward held_forward(const korvo_testing::TempDir& dir, std::uint16_t local) {
  const auto ssh = dir.path() / "ssh";
  // The script ignores its arguments and binds the local port itself. With exec, python takes over
  // the shell's process, so the child that PortForward started is the one holding the port. The
  // sleep ends it after a minute if nothing else does.
  korvo_testing::write_file(
      ssh, fmt::format("#!/bin/sh\nexec python3 -c 'import socket,time; s=socket.socket(); "
                       "s.bind((\"127.0.0.1\",{})); s.listen(); time.sleep(60)'\n",
                       local));
  // The script is run as a program, so it needs the execute permission that a newly written file
  // lacks.
  std::filesystem::permissions(ssh, std::filesystem::perms::owner_all);
  korvo_testing::ScopedEnv env({{"DASKO_SSH", ssh.string()}});
  auto forward = PortForward::start({.destination = "box", .binary = "dasko", .session = {}}, local,
                                    "localhost", 3000);
  EXPECT_TRUE(forward) << forward.error();
  return std::move(*forward);
}

TEST(PortRows, TheListingThenThisMachinesLostForwardsAscendingAsNotListening) {
  // Inserted out of order on purpose: the map sorts them, so 4000 is expected before 9000 although
  // 9000 went in first.
  Forwards forwards;
  forwards.emplace(ForwardKey{"box", 9000}, ForwardClosed{"gone"});
  forwards.emplace(ForwardKey{"box", 3000}, ForwardStarting{});
  forwards.emplace(ForwardKey{"box", 4000}, ForwardStarting{});
  forwards.emplace(ForwardKey{"lab", 5000}, ForwardStarting{});
  // 8080 comes before 3000 to show that the listing is not sorted.
  const std::vector<ListeningPort> listing{listed(8080, 7, "a"), listed(3000, 8, "b")};

  std::vector<std::uint16_t> ports;
  std::vector<bool> listening;
  for (const PortRow& r : port_rows(listing, forwards, std::string("box"))) {
    ports.push_back(r.port.port);
    listening.push_back(r.listening);
  }
  EXPECT_EQ(ports, (std::vector<std::uint16_t>{8080, 3000, 4000, 9000}))
      << "listing order kept; 3000 is listed, lab's 5000 is another machine's";
  EXPECT_EQ(listening, (std::vector<bool>{true, true, false, false}));
  // The last row is 9000, whose forward is closed: a closed forward still gets a row, with only
  // the address, the port and the listening flag set.
  const PortRow gone = port_rows(listing, forwards, std::string("box")).back();
  EXPECT_EQ(gone, gone_row(9000));

  EXPECT_EQ(port_rows(listing, forwards, std::nullopt).size(), 2u)
      << "this computer has no forwards";
}

TEST(PortRows, StatusAndButtonsByWhereTheRowIsAndItsForwardsState) {
  korvo_testing::TempDir dir;
  // The port is chosen at run time, so the expected texts and open ports below are built from it
  // and not written out.
  const auto local = korvo_client::ports::free_local_port(0);
  ASSERT_TRUE(local);
  Forwards forwards;
  forwards.emplace(ForwardKey{"box", 3001}, ForwardStarting{});
  // The forward is moved into the table, which then owns the child for the rest of the test.
  forwards.emplace(ForwardKey{"box", 3002}, ForwardRunning{held_forward(dir, *local), *local});
  forwards.emplace(ForwardKey{"box", 3003}, ForwardClosed{"The connection closed"});

  // The empty optional stands for this computer and "box" for a machine, as row_look reads them.
  const std::optional<std::string> here, box("box");
  const std::string running = fmt::format("→ localhost:{}", *local);
  const struct {
    const char* what;
    PortRow row;
    std::optional<std::string> machine;
    std::optional<PortStatus> status;
    std::vector<A> actions;
    std::uint16_t open_port;
  } kCases[] = {
      {"this computer", {listed(3000, 1, "x")}, here, std::nullopt, {A::Open, A::Kill}, 3000},
      {"this computer, no pid", {listed(3000, {}, "x")}, here, std::nullopt, {A::Open}, 3000},
      {"machine, no forward", {listed(3000, 1, "x")}, box, std::nullopt, {A::Forward, A::Kill}, 0},
      {"machine, no forward, no pid", {listed(3000, {}, "x")}, box, std::nullopt, {A::Forward}, 0},
      {"starting",
       {listed(3001, 1, "x")},
       box,
       PortStatus{"Forwarding…", StatusTone::Muted, true},
       {A::Kill},
       0},
      {"running",
       {listed(3002, 1, "x")},
       box,
       PortStatus{running, StatusTone::Ok},
       {A::Open, A::Stop, A::Kill},
       *local},
      {"running, no longer listening",
       gone_row(3002),
       box,
       PortStatus{running, StatusTone::Ok},
       {A::Open, A::Stop},
       *local},
      {"closed",
       {listed(3003, 1, "x")},
       box,
       PortStatus{"The connection closed", StatusTone::Alert},
       {A::Forward, A::Kill},
       0},
      {"closed, no longer listening",
       gone_row(3003),
       box,
       PortStatus{"The connection closed", StatusTone::Alert},
       {A::Dismiss},
       0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const RowLook look = row_look(c.row, forwards, c.machine);
    EXPECT_EQ(look.status, c.status);
    EXPECT_EQ(look.actions, c.actions);
    EXPECT_EQ(look.open_port, c.open_port);
  }
}

TEST(PortRows, DetailsNameThePidAndTheCommandLineAndOneClickMovesOrClosesThem) {
  EXPECT_EQ(detail_lines({listed(3000, 42, "node srv.js --port 3000")}),
            (std::vector<std::string>{"pid 42", "node srv.js --port 3000"}));
  // Without a pid its line is left out, while an empty command still gives a line, so the block is
  // never empty.
  EXPECT_EQ(detail_lines({listed(3000, {}, "")}),
            std::vector<std::string>{"The host didn't report a command"});

  bool expanded = false;
  std::uint16_t shown = 0;
  // The state carries over from click to click. The first three open, close and reopen 3000; the
  // fourth moves the open details to 8080 and the last moves them back, neither closing them.
  const struct {
    std::uint16_t clicked;
    bool expanded;
  } kClicks[] = {{3000, true}, {3000, false}, {3000, true}, {8080, true}, {3000, true}};
  for (const auto& c : kClicks) {
    toggle_details(expanded, shown, c.clicked);
    EXPECT_EQ(expanded, c.expanded) << c.clicked;
    // The port is remembered even when the click closed the details, which is what lets the third
    // click open them again.
    EXPECT_EQ(shown, c.clicked);
  }
}

}  // namespace
}  // namespace korvo::gui::ports_tab
