// tools/kit_gallery/main.cpp — korvo-kit-gallery's entry: the Qt application, then run(). A shot
// needs no display, so it always runs on the offscreen platform.
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "tools/kit_gallery/gallery.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--shot") != args.end()) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  QApplication app(argc, argv);
  return korvo::tools::kit_gallery::run(args, std::cout, std::cerr);
}
