// tools/highlight/main.cpp — korvo-highlight's entry.
#include <iostream>
#include <string>
#include <vector>

#include "tools/highlight/highlight_tool.h"

// The program's own name in argv[0] is dropped, so run() sees only the words after it.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return korvo::tools::highlight::run(args, std::cout, std::cerr);
}
