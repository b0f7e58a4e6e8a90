// tools/save_stress/main.cpp — entry of `korvo-save-stress`; everything else is in save_stress.cpp.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/save_stress/save_stress.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return save_stress::run(args, std::cout, std::cerr);
}
