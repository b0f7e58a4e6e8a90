// testing/fake_tolka/main.cpp — `fake-tolka`, the stand-in tolka agent that tests drive by its
// ticket. Everything but the process entry is in command_line.cpp.
#include <signal.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "testing/fake_tolka/command_line.h"

int main(int argc, char** argv) {
  // A reader of the output that goes away must not end the agent mid-test.
  ::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return korvo_testing::fake_tolka::run_command_line(args, std::cin, std::cout, std::cerr);
}
