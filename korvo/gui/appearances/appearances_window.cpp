// korvo/gui/appearances/appearances_window.cpp — the Appearances window on the desktop.
#include "korvo/gui/appearances/appearances_window.h"

#include <QtCore/QRect>
#include <QtGui/QFontDatabase>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "korvo_ui/app.h"
#include "korvo_ui/window.h"
#include "korvo_ui/window_host.h"

namespace korvo::gui::appearances {
namespace {

constexpr QSize kSize{640, 600};
constexpr QSizeF kMinimumSize{520, 440};

QRectF centred(QSize size) {
  const auto screens = korvo_ui::App::screens();
  QRect area(QPoint(0, 0), size);
  if (screens.empty()) return QRectF(area);
  auto screen = std::find_if(screens.begin(), screens.end(), [](const auto& s) { return s.primary; });
  if (screen == screens.end()) screen = screens.begin();
  area.moveCenter(screen->geometry.center());
  return QRectF(area);
}

std::vector<std::string> system_families() {
  std::vector<std::string> out;
  for (const QString& family : QFontDatabase::families()) out.push_back(family.toStdString());
  return out;
}

}  // namespace

void open_window(korvo_ui::App& app, AppearancesInputs inputs) {
  try {
    if (!inputs.font_families) inputs.font_families = system_families;
    auto* host = new korvo_ui::WindowHost(app, kSize);
    host->setAttribute(Qt::WA_DeleteOnClose);
    korvo_ui::Window& window = host->window();
    window.set_title("Appearances");
    window.set_minimum_size(kMinimumSize);
    window.set_geometry(centred(kSize), korvo_ui::WindowState::Windowed);
    auto page = korvo_ui::Entity<AppearancesPage>::create(app, app, window, std::move(inputs));
    window.set_root(page);
    AppearancesPage::start(page);
    host->show();
    window.request_frame();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "korvo: could not open appearances: %s\n", e.what());
  }
}

}  // namespace korvo::gui::appearances
