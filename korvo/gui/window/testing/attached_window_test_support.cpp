/*
 * Opens a root window on a daemon that is already running, then lets tests act on the view and
 * look for the resulting requests in the daemon's log.
 */
#include "korvo/gui/window/testing/attached_window_test_support.h"

#include <chrono>
#include <string>

#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/dialogs/dialogs.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::testing {

AttachedWindow::AttachedWindow(std::string_view replies)
    : w(serving(f, replies), QSizeF(1200, 800)) {
  w.view->desktop = f.desktop;
  attached = f.tick_until(w.view, [](const KorvoView& v) { return v.session_attached; });
}

void AttachedWindow::answer(std::string_view text) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) {
    // The text goes in first, because submitting reads the field.
    v.fields.dialog.update(
        [&](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
    submit_dialog(v, cx);
  });
}

void AttachedWindow::run(const std::function<void(KorvoView&, korvo_ui::Context&)>& f) {
  w.view.update(f);
}

bool AttachedWindow::logged(std::string_view part) {
  return f.tick_until(
      w.view, [&](const KorvoView&) { return !f.log_lines_containing(part).empty(); },
      std::chrono::seconds(5));
}

bool AttachedWindow::never_logged(std::string_view part) {
  // Ticks for the full 300 ms, since absence can't be waited for.
  f.tick_until(w.view, [](const KorvoView&) { return false; }, std::chrono::milliseconds(300));
  return f.log_lines_containing(part).empty();
}

ShellFixture& AttachedWindow::serving(AttachFixture& f, std::string_view replies) {
  // `replies` must be a complete JSON object: "{}" makes the script end in "replies": {}}}.
  f.script(std::string(R"({"steps": [{"frame": {}}], "api": {"default": {"result": {}},)") +
           R"( "replies": )" + std::string(replies) + "}}");
  f.start_server("default");
  return f.shell();
}

}  // namespace korvo::gui::testing
