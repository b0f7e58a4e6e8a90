// korvo-remote-access: drives the remote-access control and prints its snapshot.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/remote_access/remote_access_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto result = korvo::tools::remote_access::run(args);
  std::fputs(result.out.c_str(), result.exit_code == 2 ? stderr : stdout);
  return result.exit_code;
}
