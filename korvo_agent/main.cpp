// korvo_agent/main.cpp — `korvo-agent`, the remote-access service. Everything but the process
// entry is in command_line.cpp.
#include <signal.h>

#include <string>
#include <vector>

#include "korvo_agent/command_line.h"

int main(int argc, char** argv) {
  // A write to a peer that has gone must fail with an error, not end the agent.
  ::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> words(argv + 1, argv + argc);
  return korvo_agent::run_main(words);
}
