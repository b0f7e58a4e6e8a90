// korvo/gui/window/terminal_test_support.h — a main window's root view in the headless window of
// the shell fixture's app, attached to the fake daemon, for tests of what keys, pastes and size
// changes send. Frames are drawn only when the test draws them.
//   AttachFixture f;  f.start_server("default");
//   AttachedRoot w(f);  ASSERT_TRUE(w.wait_for_screen());  w.window.key("ctrl-c");
#pragma once

#include <QtCore/QSizeF>

#include <memory>
#include <string_view>

#include "korvo/gui/window/attach_test_support.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo_client/surface.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::testing {

struct AttachedRoot {
  explicit AttachedRoot(AttachFixture& f, QSizeF size = QSizeF(1200, 800))
      : fixture(f),
        window(f.shell().ui(), size),
        view(KorvoView::open(*f.shell().shell, window.window(), {})) {
    view->desktop = f.desktop;
    window.set_active(true);
    window.set_root(view);
    window.draw();
  }
  ~AttachedRoot() { korvo_ui::App::wait_for_background(); }

  // Ticks until the session is attached and its first frame has come.
  bool wait_for_screen() {
    return fixture.tick_until(view, [](const KorvoView& v) {
      return v.session_attached && v.screen && v.screen->frame;
    });
  }
  // Ticks until the fake daemon logged `count` lines containing `part`.
  bool wait_for_log(std::string_view part, std::size_t count) {
    return fixture.tick_until(
        view, [&](const KorvoView&) { return fixture.log_lines_containing(part).size() >= count; });
  }
  std::size_t logged(std::string_view part) const {
    return fixture.log_lines_containing(part).size();
  }

  AttachFixture& fixture;
  korvo_ui::TestWindow window;
  korvo_ui::Entity<KorvoView> view;
};

}  // namespace korvo::gui::testing
