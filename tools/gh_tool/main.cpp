// tools/gh_tool/main.cpp — entry of `korvo-gh-tool`; everything else is in gh_tool.cpp.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/gh_tool/gh_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return gh_tool::run(args, std::cout, std::cerr);
}
