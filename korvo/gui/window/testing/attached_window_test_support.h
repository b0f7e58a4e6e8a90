// korvo/gui/window/testing/attached_window_test_support.h — a main window's root view attached to
// the fake daemon's default session, whose request API answers what the test scripts and every
// other request with an empty result, for the tests of dialogs, menu commands and shared handlers
// that reach the daemon. Its members are compiled once, in attached_window_test_support.cpp.
//   AttachedWindow a(R"({"session.rename": {"result": {}}})");  ASSERT_TRUE(a.attached);
//   a.answer("new name");  ASSERT_TRUE(a.logged("\"method\":\"session.rename\""));
#pragma once

#include <functional>
#include <string_view>

#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/testing/root_test_support.h"

namespace korvo::gui::testing {

struct AttachedWindow {
  // `replies`: an object of method → reply.
  explicit AttachedWindow(std::string_view replies = "{}");
  // Types `text` into the open dialog and presses Enter.
  void answer(std::string_view text);
  void run(const std::function<void(KorvoView&, korvo_ui::Context&)>& f);
  // Waits for the daemon to log a request line containing `part`.
  bool logged(std::string_view part);
  // Gives workers time to report, then tells whether a line with `part` was ever logged.
  bool never_logged(std::string_view part);

  // The fixture's shell once its daemon runs, so that the window attaches as it opens.
  static ShellFixture& serving(AttachFixture& f, std::string_view replies);

  AttachFixture f;
  RootWindow w;
  bool attached = false;
};

}  // namespace korvo::gui::testing
