// tools/tolka_cli/main.cpp — entry of `tolka-cli`; everything else is in tolka_cli.cpp.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/tolka_cli/tolka_cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tolka_cli::run(args, std::cin, std::cout, std::cerr);
}
