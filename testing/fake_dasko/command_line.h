// testing/fake_dasko/command_line.h — the `fake-dasko` program, run the way the client runs the
// real daemon:
//   fake-dasko [--session NAME] server start   # starts the server in the background
//   fake-dasko [--session NAME] server run     # the same server in the foreground
//   fake-dasko --live [--home DIR | --demo-home DIR] [--session NAME] server start|run
//                                              # the live daemon (testing/fake_dasko/live/)
//   fake-dasko [--session NAME] uhp access [--control] ...  # the gateway (gateway.h)
//   fake-dasko [--live] [--session NAME] remote-client-bridge  # stdin and stdout joined to the
//                                              # session, whose server it starts when none runs
//   fake-dasko [--live] [--session NAME] server stop|status|restart
//   fake-dasko [--session NAME] ping           # {"version": ..., "server": "running"|"stopped"}
//   fake-dasko machine list|status|add|enable|disable|remove ...  # the catalog (machines.h)
//   fake-dasko session stop|delete NAME
//   fake-dasko --version
// `--live` and `--home DIR` go with every verb: a server that a verb starts is the live one.
// DASKO_HOME gives the daemon home, FAKE_DASKO_SCRIPT a script (script.h), FAKE_DASKO_LOG the event
// log's path (default: "fake-dasko.log" in the session directory).
#pragma once

#include <span>
#include <string>

namespace korvo_testing::fake_dasko {

// Runs the command line (`args` without the program name) and returns the exit status: 0 on
// success, 1 when the server cannot start or stop (a one-line reason on stderr), 2 on bad usage or
// an invalid session name. `server start` returns in the original process once the background
// server listens; the server itself never returns from here.
int run_command_line(std::span<const std::string> args);

}  // namespace korvo_testing::fake_dasko
