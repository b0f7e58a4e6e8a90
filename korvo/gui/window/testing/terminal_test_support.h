// korvo/gui/window/testing/terminal_test_support.h — a main window's root view in the headless
// window of the shell fixture's app, attached to the fake daemon, for tests of what keys, pastes
// and size changes send. Frames are drawn only when the test draws them. Its members are compiled
// once, in terminal_test_support.cpp.
//   AttachFixture f;  f.start_server("default");
//   AttachedRoot w(f);  ASSERT_TRUE(w.wait_for_screen());  w.window.key("ctrl-c");
#pragma once

#include <QtCore/QSizeF>

#include <cstddef>
#include <string_view>

#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/surface.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::testing {

struct AttachedRoot {
  explicit AttachedRoot(AttachFixture& f, QSizeF size = QSizeF(1200, 800));
  ~AttachedRoot();

  // Ticks until the session is attached and its first frame has come.
  bool wait_for_screen();
  // Ticks until the fake daemon logged `count` lines containing `part`.
  bool wait_for_log(std::string_view part, std::size_t count);
  std::size_t logged(std::string_view part) const;

  AttachFixture& fixture;
  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
