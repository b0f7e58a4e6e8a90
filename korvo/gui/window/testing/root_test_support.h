// korvo/gui/window/testing/root_test_support.h — a main window's root view in the element layer's
// headless window, so that tests can query bounds and texts, press at element ids, count window
// moves and render images, on the shell fixture's clock. Its members are compiled once, in
// root_test_support.cpp.
//   ShellFixture f;  RootWindow w(f, QSizeF(1200, 800));
//   w.window.click("korvo-install-dasko");
#pragma once

#include <QtCore/QSizeF>

#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::testing {

struct RootWindow {
  RootWindow(ShellFixture& f, QSizeF size);
  // After a change made outside the window's own events.
  void redraw();
  const korvo_ui::Style* style_of(std::string_view id);

  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
