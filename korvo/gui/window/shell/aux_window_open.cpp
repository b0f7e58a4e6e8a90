/*
 * Opens an auxiliary window in one call: a replaceable maker builds the host, then the window is
 * titled, sized, centred, shown and activated. Tests can swap the maker, for instance to make
 * opening fail.
 */
#include "korvo/gui/window/shell/aux_window_open.h"

#include <QtCore/QSize>
#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/window/shell/window_bounds.h"
#include "korvo_ui/app.h"
#include "korvo_ui/window.h"
#include "korvo_ui/window_host.h"

namespace korvo::gui {
namespace {

// Rounds to the nearest pixel: a width of 300.6 gives 301, where a plain cast would give 300.
std::expected<korvo_ui::WindowHost*, std::string> make_host(korvo_ui::App& app, QSizeF size) {
  return new korvo_ui::WindowHost(
      app, QSize(static_cast<int>(std::lround(size.width())),
                 static_cast<int>(std::lround(size.height()))));
}

AuxHostMaker& host_maker() {
  static AuxHostMaker maker = make_host;
  return maker;
}

}  // namespace

void set_aux_host_maker_for_tests(AuxHostMaker maker) {
  // An empty maker restores the default one, which is how a test undoes its replacement.
  host_maker() = maker ? std::move(maker) : AuxHostMaker(make_host);
}

// Returns null after logging when the maker fails. Otherwise the host deletes itself on close, so
// the returned pointer must not be used after that.
korvo_ui::Window* open_aux_window(korvo_ui::App& app, const AuxWindowSpec& spec) {
  auto host = host_maker()(app, spec.size);
  if (!host) {
    std::fputs(fmt::format("korvo: could not open {}: {}\n", spec.name, host.error()).c_str(),
               stderr);
    return nullptr;
  }
  (*host)->setAttribute(Qt::WA_DeleteOnClose);
  korvo_ui::Window& window = (*host)->window();
  window.set_title(spec.title);
  window.set_minimum_size(spec.minimum);
  const auto screens = korvo_ui::App::screens();
  window.set_geometry(centred_window_bounds(screens, spec.size).rect,
                      korvo_ui::WindowState::Windowed);
  (*host)->show();
  window.activate();
  return &window;
}

}  // namespace korvo::gui
