// tools/tolka_store/main.cpp — entry of `tolka-store`; everything else is in tolka_store.cpp.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/tolka_store/tolka_store.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return tolka_store::run(args, std::cout, std::cerr);
}
