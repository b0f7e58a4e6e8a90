// korvo/gui/window/shell/aux_window_open.h — opening an auxiliary window (About, Updates,
// Appearances, Add Machine): a bare window of its size, centred on the primary screen, no smaller
// than its minimum, titled, shown and focused; its caller sets the root view. A window that cannot
// be made is reported on standard error as "korvo: could not open <name>: <error>" and nothing
// else happens. It deletes itself when closed. UI thread.
//   if (auto* w = open_aux_window(app, {"about", {420, 360}, {360, 280}, "About korvo"})) ...
#pragma once

#include <expected>
#include <functional>
#include <string>

#include <QtCore/QSizeF>

namespace korvo_ui {
class App;
class Window;
class WindowHost;
}  // namespace korvo_ui

namespace korvo::gui {

struct AuxWindowSpec {
  std::string name;  // as the failure message names it: "about", "the update window"
  QSizeF size;
  QSizeF minimum;
  std::string title;
};

// Makes the window's host; the tests replace it to make one fail.
using AuxHostMaker =
    std::function<std::expected<korvo_ui::WindowHost*, std::string>(korvo_ui::App&, QSizeF)>;
void set_aux_host_maker_for_tests(AuxHostMaker maker);

// The window, already shown, or null after the message above. Call set_root and request_frame.
korvo_ui::Window* open_aux_window(korvo_ui::App& app, const AuxWindowSpec& spec);

}  // namespace korvo::gui
