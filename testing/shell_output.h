// testing/shell_output.h — what a shell command line prints, for tests that check a file with a
// tool (jq, git, cmp) the way a person would.
//   EXPECT_EQ(korvo_testing::shell_output("jq -r .relay.url settings.json"), "https://r");
#pragma once

#include <cstdio>
#include <string>

namespace korvo_testing {

// The command's standard output without its trailing line feeds; "" when it cannot run.
inline std::string shell_output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace korvo_testing
