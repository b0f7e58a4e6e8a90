// korvo/gui/window/pump/theme_window_test_support.h — for the tests of the window's daemon theme: a
// stand-in daemon on the window's own request socket whose theme.list reports the themes and
// whose theme.use makes a listed theme active (unless told to refuse), logging each request; and
// a window on it whose system appearance the test sets. Compiled once, in
// theme_window_test_support.cpp, which alone builds the JSON.
//   ThemeWindow w;  w.settle();  EXPECT_EQ(w.daemon.count("theme.list"), 1u);
#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/window_test_support.h"

namespace korvo::gui::testing {

class ThemeDaemon {
 public:
  ThemeDaemon(const std::filesystem::path& socket, std::vector<std::string> ids,
              std::string active);
  ~ThemeDaemon();
  ThemeDaemon(const ThemeDaemon&) = delete;
  ThemeDaemon& operator=(const ThemeDaemon&) = delete;

  // "theme.list", "theme.use {id}", in order.
  std::vector<std::string> log() const;
  std::size_t count(std::string_view entry) const;
  std::atomic<bool> refuse_use{false};

 private:
  struct Served;  // the themes, the log and the server that answers from them, which stops first
  std::unique_ptr<Served> served_;
};

struct ThemeWindow {
  explicit ThemeWindow(std::vector<std::string> ids = {"noir", "rose-pine-dawn", "mocha"},
                       std::string active = "rose-pine-dawn");
  // The window's own machine refresh reads the environment, which the next fixture sets.
  ~ThemeWindow();
  // Ticks until no theme request runs.
  void settle();

  ShellFixture f;
  korvo_ui::Entity<KorvoView> view;
  ThemeDaemon daemon;
  std::atomic<bool> dark{false};
};

}  // namespace korvo::gui::testing
