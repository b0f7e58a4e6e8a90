// tools/grid_tool/main.cpp — korvo-grid-tool's entry: the offscreen Qt application, then run().
#include "tools/grid_tool/grid_tool.h"

#include <QtWidgets/QApplication>

#include <cstdlib>
#include <iostream>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return korvo::tools::grid_tool::run(args, std::cout, std::cerr);
}
