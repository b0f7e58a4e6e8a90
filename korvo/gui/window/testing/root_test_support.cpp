/*
 * Opens the view in a test window, makes it the root and draws once, so there is a painted frame
 * to query as soon as the constructor returns. The window is declared before the view, which is
 * opened on it.
 */
#include "korvo/gui/window/testing/root_test_support.h"

#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

RootWindow::RootWindow(ShellFixture& f, QSizeF size)
    : window(f.ui(), size), view(KorvoView::open(*f.shell, window.window(), {})) {
  window.set_active(true);
  window.set_root(view);
  window.draw();
}

void RootWindow::redraw() { window.draw(); }

const korvo_ui::Style* RootWindow::style_of(std::string_view id) {
  return window.window().painted_style_of(id);
}

}  // namespace korvo::gui::testing
