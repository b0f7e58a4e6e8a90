// korvo/gui/window/root/action_window_test_support.h — for the tests of the window's actions: a
// main window attached to the fake daemon, whose tab list numbers its tabs as given, with actions
// dispatched through its own root; and a text document shown in its Files tab. Its members are
// compiled once, in action_window_test_support.cpp.
//   ActionWindow a({1, 2, 4});  ASSERT_TRUE(a.attached);
//   EXPECT_TRUE(a.act<keys::FocusTab3>());  EXPECT_EQ(a.settled_requests("tab.focus").size(), 1u);
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo_ui/action.h"

namespace korvo::gui::testing {

struct ActionWindow {
  explicit ActionWindow(std::vector<int> numbers = {1, 2});
  static ShellFixture& serving(AttachFixture& f, const std::vector<int>& numbers);
  // Redraws, then dispatches `A` through the window's root; true when a handler took it.
  template <class A>
  bool act() {
    return dispatch(korvo_ui::AnyAction::of(A{}));
  }
  bool dispatch(const korvo_ui::AnyAction& action);
  std::vector<std::string> requests(std::string_view method) const;
  // Gives the feed time to send, then the requests for `method`.
  std::vector<std::string> settled_requests(std::string_view method);

  AttachFixture f;
  RootWindow w;
  bool attached = false;
};

// A text document shown (read-only, being viewed) in the Files tab's editor.
void show_text_document(KorvoView& v, korvo_ui::Context& cx, const std::string& text);

}  // namespace korvo::gui::testing
