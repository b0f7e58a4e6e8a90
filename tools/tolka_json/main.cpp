// tools/tolka_json/main.cpp — entry of `tolka-json`; everything else is in tolka_json.cpp.
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tolka_json/tolka_json.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Reads standard input to its end before anything else runs, so even a call with wrong arguments
  // waits until the input is closed.
  const std::string input((std::istreambuf_iterator<char>(std::cin)),
                          std::istreambuf_iterator<char>());
  return tolka_json::run(args, input, std::cout, std::cerr);
}
