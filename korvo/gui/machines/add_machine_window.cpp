// korvo/gui/machines/add_machine_window.cpp — the add-machine window on the desktop.
#include "korvo/gui/machines/add_machine_window.h"

#include <QtCore/QRect>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

#include "korvo_ui/app.h"
#include "korvo_ui/window.h"
#include "korvo_ui/window_host.h"

namespace korvo::gui::machines {
namespace {

constexpr QSize kSize{560, 300};
constexpr QSizeF kMinimumSize{440, 280};

// The window's rectangle centred on the primary screen (the first one when none is primary).
QRectF centred(QSize size) {
  const auto screens = korvo_ui::App::screens();
  QRect area(QPoint(0, 0), size);
  if (screens.empty()) return QRectF(area);
  auto screen = std::find_if(screens.begin(), screens.end(), [](const auto& s) { return s.primary; });
  if (screen == screens.end()) screen = screens.begin();
  area.moveCenter(screen->geometry.center());
  return QRectF(area);
}

}  // namespace

void open_window(korvo_ui::App& app, AddMachineInputs inputs) {
  auto* host = new korvo_ui::WindowHost(app, kSize);
  host->setAttribute(Qt::WA_DeleteOnClose);
  korvo_ui::Window& window = host->window();
  window.set_title("Add Machine");
  window.set_minimum_size(kMinimumSize);
  window.set_geometry(centred(kSize), korvo_ui::WindowState::Windowed);
  auto view = korvo_ui::Entity<AddMachineView>::create(app, app, window, std::move(inputs));
  window.set_root(view);
  AddMachineView::start(view);
  host->show();
  window.request_frame();
}

}  // namespace korvo::gui::machines
