// testing/fake_dasko/machines.h — the daemon's catalog of remote machines and its `machine`
// commands: a machine is an ssh destination with the daemon binary verified on it, kept in
// `machines.json` in the daemon home. The commands reach the machine with ssh (`DASKO_SSH`, else
// "ssh"), as the daemon does, so that under the project's fake-ssh the "remote" daemon is a
// second fake daemon on this machine:
//   fake-dasko machine add box --host box [--label L] [--session S] [--install] [--disabled]
//                              [--remote-binary PATH]
//   fake-dasko machine list [--json] | status ID | enable ID [--install] | disable ID | remove ID
// `--install` puts a daemon on a host that has none: a small script at
// ~/.local/share/dasko/remote/v<version>/<platform>/dasko that runs this program live.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace korvo_testing::fake_dasko {

// The version the daemon reports (`--version`, `ping`) and installs under.
inline constexpr std::string_view kDaemonVersion = "0.1.0";

// `words` after "machine"; prints the answer on stdout, a reason on stderr. 0 on success, 1 on
// a failure, 2 on bad usage.
int run_machine_command(std::span<const std::string> words);

}  // namespace korvo_testing::fake_dasko
