// korvo-jobs: runs one background job of the main window and prints its message.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/jobs/jobs_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto result = korvo::tools::jobs::run(args);
  std::fputs(result.out.c_str(), result.exit_code == 2 ? stderr : stdout);
  return result.exit_code;
}
