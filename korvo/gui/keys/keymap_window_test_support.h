// korvo/gui/keys/keymap_window_test_support.h — the key map tests' window: the fixed key map
// installed in a headless window whose window and application handlers of every action, and
// whose outermost element's key handler, log what reaches them; focus goes to one of four
// elements in different key contexts. Its handlers, one per action, are compiled once, in
// keymap_window_test_support.cpp and keymap_window_app_handlers.cpp.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "korvo_ui/harness.h"

namespace korvo::gui::keys {

enum class Focus { Nothing, Pane, Input, Doc, Editor };

class KeyMapWindow : public ::testing::Test {
 protected:
  KeyMapWindow();

  // What reached the handlers for one press with `f` focused.
  std::vector<std::string> press(Focus f, int qt_key, int qt_mods, std::string_view text = {});

  korvo_ui::TestWindow t;
  korvo_ui::FocusHandle pane, input, doc, editor;
  std::vector<std::string> log;
  bool window_declines = false;

 private:
  // The application's handler of every action it may take logs "app <name>"; compiled in a
  // file of its own (keymap_window_app_handlers.cpp), as each action's handler weighs.
  void log_app_actions();
};

}  // namespace korvo::gui::keys
