/*
 * Opens a view on the attach fixture's shell, then waits by ticking it until a condition on the
 * view or the daemon's log holds.
 */
#include "korvo/gui/window/testing/terminal_test_support.h"

#include "korvo/gui/window/testing/recording_desktop_test_support.h"

namespace korvo::gui::testing {

AttachedRoot::AttachedRoot(AttachFixture& f, QSizeF size)
    : fixture(f),
      window(f.shell().ui(), size),
      view(KorvoView::open(*f.shell().shell, window.window(), {})) {
  // Set before the first draw, so that requests from then on reach the recorder.
  view->desktop = f.desktop;
  window.set_active(true);
  window.set_root(view);
  window.draw();
}

// Runs before the members are destroyed, so background work ends while the window and view still
// exist.
AttachedRoot::~AttachedRoot() { korvo_ui::App::wait_for_background(); }

bool AttachedRoot::wait_for_screen() {
  return fixture.tick_until(view, [](const KorvoView& v) {
    return v.session_attached && v.screen && v.screen->frame;
  });
}

bool AttachedRoot::wait_for_log(std::string_view part, std::size_t count) {
  // Counts all matching lines, not just new ones: to wait for one more, pass logged(part) + 1.
  return fixture.tick_until(
      view, [&](const KorvoView&) { return fixture.log_lines_containing(part).size() >= count; });
}

std::size_t AttachedRoot::logged(std::string_view part) const {
  return fixture.log_lines_containing(part).size();
}

}  // namespace korvo::gui::testing
