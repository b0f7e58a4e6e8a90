// korvo-machines: runs one machine action and prints what came of it.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/machines/machines_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto result = korvo::tools::machines::run(args);
  std::fputs(result.out.c_str(), result.exit_code == 2 ? stderr : stdout);
  return result.exit_code;
}
