// korvo_ui/test_main.cpp — the test program's main: a QApplication on the offscreen platform
// (unless the environment names another), so the tests need no display.
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
