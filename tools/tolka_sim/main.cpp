// tools/tolka_sim/main.cpp — entry of `tolka-sim SCENARIO`; the scenario runs in tolka_sim.cpp.
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/tolka_sim/tolka_sim.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tolka-sim SCENARIO\n";
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    std::cerr << "could not read " << argv[1] << "\n";
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return tolka_sim::run_scenario(text.str(), std::cout, std::cerr);
}
