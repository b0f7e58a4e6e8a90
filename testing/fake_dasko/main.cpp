// testing/fake_dasko/main.cpp — `fake-dasko`, the stand-in daemon that tests and the demo run
// attach to. Everything but the process entry is in command_line.cpp.
#include <signal.h>

#include <string>
#include <vector>

#include "testing/fake_dasko/command_line.h"

int main(int argc, char** argv) {
  // A peer that goes away must end its connection, not the daemon.
  ::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return korvo_testing::fake_dasko::run_command_line(args);
}
