// Tests of the three roads of a forwarded request: the session's socket for the actions, the
// gateway for the rest, a saved machine over `ssh` when the request names one; the exact
// matching of machine names, "hub.machines", the ten-second machine list, and daemon errors.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo_agent/hub/hub_test_support.h"
#include "korvo_agent/supervisor.h"
#include "korvo_client/discovery.h"
#include "testing/json_line_server.h"

namespace korvo_agent::hub {
namespace {

using korvo_testing::JsonLineServer;
using korvo_testing::read_file;
using korvo_testing::Reply;
using testing_support::HubNet;

// One usable machine and two that cannot be reached: "off" is disabled and "nobin" has no remote
// binary. The latter two also have no label, so "hub.machines" must fall back to their ids.
const Json kSavedMachines = korvo_client::parse_json(R"([
  {"id": "beta", "label": "Build box", "destination": "beta.example",
   "remote_binary": "/opt/dasko", "enabled": true},
  {"id": "off", "destination": "off.example", "remote_binary": "/opt/dasko", "enabled": false},
  {"id": "nobin", "destination": "nobin.example", "enabled": true}
])").value();

// A device at each of view and control, the gateway allowing "agent.list" and
// "uhp.capabilities", the session's socket, the saved machines above, and an `ssh` that logs
// its words and the request it is given and answers for the remote daemon.
struct RoadsNet {
  // Tests pick the asking device by its index here: ask(0, …) speaks as the view phone, ask(1, …)
  // as the control tablet.
  HubNet net{{{"phone", Level::View}, {"tablet", Level::Control}}};
  // The gateway, the socket and the `ssh` script each answer with a different result, so the
  // reply's text alone tells which road a request took.
  JsonLineServer gateway{[](const auto&) { return Reply::result("from gateway"); }};
  JsonLineServer socket{korvo_client::discovery::api_socket_path_for(std::nullopt),
                        [](const auto&) { return Reply::result("from socket"); }};

  RoadsNet() {
    // The gateway is not told to allow "diff.note.add", so that action's success in the first test
    // cannot come from this road.
    net.gateway_up(gateway, {"agent.list", "uhp.capabilities"});
    net.save_machines(kSavedMachines);
    // The script reads exactly one line and logs it with printf, since some shells' echo would
    // rewrite backslashes in the JSON. Its replies can always carry the id "1", because the hub
    // gives each forwarded request that id and puts the caller's own back. Doubled braces are
    // fmt's escape for one brace; {0} is the net's directory.
    net.write_ssh(
        fmt::format("echo \"$*\" >> '{0}/ssh-calls'\n"
                    "IFS= read -r line\n"
                    "printf '%s\\n' \"$line\" >> '{0}/ssh-requests'\n"
                    "case \"$line\" in\n"
                    "  *uhp.capabilities*) echo "
                    "'{{\"id\":\"1\",\"result\":{{\"access\":{{\"level\":\"full\",\"allowed_"
                    "methods\":[\"x\"]}}}}}}' ;;\n"
                    "  *) echo '{{\"id\":\"1\",\"result\":{{\"via\":\"ssh\"}}}}' ;;\n"
                    "esac",
                    net.dir().string()));
  }
  std::string ssh_requests() const { return read_file(net.dir() / "ssh-requests"); }
  // Counts how often the daemon's command was run to list machines, which shows whether the hub
  // read the list again or used the one it held.
  std::size_t machine_lists() const {
    const std::string calls = read_file(net.daemon_calls());
    std::size_t n = 0;
    // Searching on from one past the last hit counts each call once and lets the loop end.
    for (auto at = calls.find("machine list --json"); at != std::string::npos;
         at = calls.find("machine list --json", at + 1)) {
      ++n;
    }
    return n;
  }
};

TEST(HubRoads, EachRoadReachesItsDaemon) {
  RoadsNet r;
  testing::internal::CaptureStderr();
  EXPECT_EQ(r.net.ask(1, R"({"id":1,"method":"diff.note.add","params":{"line":3}})"),
            R"({"id":1,"result":"from socket"})"
            "\n");
  // The numeric id 1 reaches the daemon as the text "1", while the reply above carries the
  // caller's number again.
  EXPECT_EQ(r.socket.lines(),
            std::vector<std::string>{R"({"id":"1","method":"diff.note.add","params":{"line":3}})"});

  EXPECT_EQ(
      r.net.ask(1, R"({"id":2,"method":"diff.note.add","params":{"line":4},"machine":"beta"})"),
      R"({"id":2,"result":{"via":"ssh"}})"
      "\n");
  // The "machine" key is gone from what the remote daemon reads: it chose the road and is not part
  // of the forwarded request. Id 2 became "1" on the way out and came back as 2.
  EXPECT_EQ(r.ssh_requests(), R"({"id":"1","method":"diff.note.add","params":{"line":4}})"
                              "\n");
  const std::string ssh_calls = read_file(r.net.dir() / "ssh-calls");
  EXPECT_NE(ssh_calls.find("beta.example /opt/dasko uhp proxy"), std::string::npos) << ssh_calls;

  // The capabilities of another machine are that machine's to state.
  EXPECT_EQ(r.net.ask(0, R"({"id":3,"method":"uhp.capabilities","machine":"beta"})"),
            R"({"id":3,"result":{"access":{"level":"full","allowed_methods":["x"]}}})"
            "\n");
  const std::string err = testing::internal::GetCapturedStderr();
  // The whole output is compared, so the view device's "uhp.capabilities" request must leave no
  // audit line; only the two actions do, each with the machine it ran on.
  EXPECT_EQ(err, fmt::format("korvo-agent: audit: {0} [control] local diff.note.add ok\n"
                             "korvo-agent: audit: {0} [control] beta diff.note.add ok\n",
                             r.net.device(1).name));

  // A machine that is missing, empty or not text is this machine.
  for (const char* machine : {"", R"(,"machine":"")", R"(,"machine":3)", R"(,"machine":null)"}) {
    SCOPED_TRACE(machine);
    // Each case is spliced in after the method and so brings its own comma; the third gives
    // {"id":4,"method":"agent.list","machine":3}. The first adds nothing, which leaves the key
    // out.
    EXPECT_EQ(r.net.ask(0, fmt::format(R"({{"id":4,"method":"agent.list"{}}})", machine)),
              R"({"id":4,"result":"from gateway"})"
              "\n");
  }
  // Four is one line per case of the loop: neither the socket's action nor the requests for beta
  // touched the gateway. The socket still has only its first line.
  EXPECT_EQ(r.gateway.lines().size(), 4u);
  EXPECT_EQ(r.socket.lines().size(), 1u);
}

TEST(HubRoads, MachineNamesMatchExactly) {
  RoadsNet r;
  // The first three differ from a known id by case or a trailing blank and must not be found, so
  // names are neither folded nor trimmed. The last two are found but refused, each with its own
  // reason.
  const struct {
    std::string_view machine, error;
  } kCases[] = {
      {"Local", R"({"code":"not_found","message":"no saved machine `Local`"})"},
      {"local ", R"({"code":"not_found","message":"no saved machine `local `"})"},
      {"Beta", R"({"code":"not_found","message":"no saved machine `Beta`"})"},
      {"off", R"({"code":"unavailable","message":"`off` is disabled"})"},
      {"nobin", R"({"code":"unavailable","message":"`nobin` has no verified remote binary"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.machine);
    const Json request = {{"id", 1}, {"method", "agent.list"}, {"machine", c.machine}};
    EXPECT_EQ(r.net.ask(0, request.dump()), R"({"id":1,"error":)" + std::string(c.error) + "}\n");
  }
  // Every refusal comes from the saved list alone; no `ssh` was started to find out.
  EXPECT_EQ(r.ssh_requests(), "");
}

TEST(HubRoads, HubMachinesListsThisMachineFirst) {
  RoadsNet r;
  // The common tail of both replies, closing brackets included. The machines were saved as beta,
  // off, nobin but are listed as beta, nobin, off, and "ready" is true only for the one that is
  // enabled and has a remote binary.
  const std::string saved =
      R"({"id":"beta","label":"Build box","kind":"ssh","destination":"beta.example","enabled":true,"ready":true},)"
      R"({"id":"nobin","label":"nobin","kind":"ssh","destination":"nobin.example","enabled":true,"ready":false},)"
      R"({"id":"off","label":"off","kind":"ssh","destination":"off.example","enabled":false,"ready":false}]}})";
  EXPECT_EQ(
      r.net.ask(0, R"({"id":1,"method":"hub.machines"})"),
      R"({"id":1,"result":{"host":"studio","machines":[)"
      R"({"id":"local","label":"studio","kind":"local","enabled":true,"ready":true,"error":null},)" +
          saved + "\n");
  // Losing the gateway changes only the local entry, which turns unready and carries this text as
  // its error. The request itself still succeeds, and the saved machines keep their state.
  r.net.link->mark_down("the gateway exited with status 3");
  EXPECT_EQ(
      r.net.ask(1, R"({"id":2,"method":"hub.machines"})"),
      R"({"id":2,"result":{"host":"studio","machines":[)"
      R"({"id":"local","label":"studio","kind":"local","enabled":true,"ready":false,"error":"the gateway exited with status 3"},)" +
          saved + "\n");
}

TEST(HubRoads, TheMachineListIsReadAtMostEveryTenSeconds) {
  RoadsNet r;
  const std::string remote = R"({"id":1,"method":"agent.list","machine":"beta"})";
  EXPECT_EQ(r.net.ask(0, remote), R"({"id":1,"result":{"via":"ssh"}})"
                                  "\n");
  // The list was read by the first request, at 0 s on the test's clock; at 9 s the held copy must
  // still serve.
  r.net.advance_clock(std::chrono::milliseconds(9'000));
  EXPECT_EQ(r.net.ask(0, remote), R"({"id":1,"result":{"via":"ssh"}})"
                                  "\n");
  EXPECT_EQ(r.machine_lists(), 1u);

  // A machine saved meanwhile is found only once the list is ten seconds old.
  Json more = kSavedMachines;
  more.push_back(korvo_client::parse_json(
      R"({"id":"gamma","destination":"gamma.example","remote_binary":"/opt/dasko","enabled":true})").value());
  r.net.save_machines(more);
  const std::string gamma = R"({"id":2,"method":"agent.list","machine":"gamma"})";
  // Still 9 s: an unknown name does not force an early read, so gamma is refused although it is
  // already saved.
  EXPECT_EQ(r.net.ask(0, gamma),
            R"({"id":2,"error":{"code":"not_found","message":"no saved machine `gamma`"}})"
            "\n");
  // 9,000 + 1,000 ms makes the list exactly ten seconds old, and that age already counts as
  // expired.
  r.net.advance_clock(std::chrono::milliseconds(1'000));
  EXPECT_EQ(r.net.ask(0, gamma), R"({"id":2,"result":{"via":"ssh"}})"
                                 "\n");
  EXPECT_EQ(r.machine_lists(), 2u);
}

TEST(HubRoads, DaemonErrorsKeepTheirCodeWord) {
  HubNet net{{{"laptop", Level::Operate}}};
  // Its result 1 appears in no expected reply, so a "task.add" sent down the wrong road would
  // show.
  JsonLineServer gateway{[](const auto&) { return Reply::result(1); }};
  net.gateway_up(gateway, {"agent.list"});
  // "task_full" passes through as the code. "task.add", with its dot, is replaced by "unavailable"
  // while the daemon's message is kept. An empty answer is reported as a closed socket.
  const struct {
    Reply answer;
    std::string_view error;
  } kCases[] = {
      {Reply::error("task_full", "the queue holds 50 tasks"),
       R"({"code":"task_full","message":"the queue holds 50 tasks"})"},
      {Reply::error("task.add", "the pane is gone"),
       R"({"code":"unavailable","message":"the pane is gone"})"},
      {Reply::raw(""), R"({"code":"unavailable","message":"control socket closed"})"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.error);
    // A new server takes the same socket path in every round, which works because the previous one
    // is destroyed at the end of its round. That also keeps the captured reference to `c` valid
    // for the server's life.
    JsonLineServer socket{korvo_client::discovery::api_socket_path_for(std::nullopt),
                          [&](const auto&) { return c.answer; }};
    EXPECT_EQ(net.ask(0, R"({"id":1,"method":"task.add"})"),
              R"({"id":1,"error":)" + std::string(c.error) + "}\n");
  }
}

}  // namespace
}  // namespace korvo_agent::hub
