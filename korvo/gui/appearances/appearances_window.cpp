// korvo/gui/appearances/appearances_window.cpp — the Appearances window on the desktop.
#include "korvo/gui/appearances/appearances_window.h"

#include <QtGui/QFontDatabase>

#include <utility>

#include "korvo/gui/window/shell/aux_window_open.h"
#include "korvo_ui/app.h"
#include "korvo_ui/window.h"

namespace korvo::gui::appearances {
namespace {

// Qt's names are converted to UTF-8, the form in which the view sorts and compares them.
std::vector<std::string> system_families() {
  std::vector<std::string> out;
  for (const QString& family : QFontDatabase::families()) out.push_back(family.toStdString());
  return out;
}

}  // namespace

void open_window(korvo_ui::App& app, AppearancesInputs inputs) {
  korvo_ui::Window* window =
      open_aux_window(app, {"appearances", {640, 600}, {520, 440}, "Appearances"});
  // Without a window no page is created, and `inputs` is dropped.
  if (!window) return;
  // The function is stored here, not called. It must be set before `inputs` is moved into the
  // page.
  if (!inputs.font_families) inputs.font_families = system_families;
  auto page = korvo_ui::Entity<AppearancesPage>::create(app, app, *window, std::move(inputs));
  window->set_root(page);
  // `start` takes the entity, so the page must already exist.
  AppearancesPage::start(page);
  window->request_frame();
}

}  // namespace korvo::gui::appearances
