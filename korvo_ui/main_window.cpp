// korvo_ui/main_window.cpp — the menu bar built from the menu model.
#include "korvo_ui/main_window.h"

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

namespace korvo_ui {
namespace {

// Labels are plain text; Qt would take a lone "&" for a mnemonic marker.
QString menu_text(const std::string& label) {
  return QString::fromStdString(label).replace('&', QStringLiteral("&&"));
}

}  // namespace

MainWindow::MainWindow(App& app, QSize size) : app_(app) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The host registers its Window with the app, which installs the current menus into this
  // window before the constructor returns; installed_ exists by then.
  host_ = new WindowHost(app, size, this);
  setCentralWidget(host_);
  resize(size);
}

void MainWindow::install_menus(const std::vector<Menu>& menus) {
  if (menus == installed_) return;
  installed_ = menus;
  auto* bar = new QMenuBar;  // owned by this window from setMenuBar on, which drops the old bar
  for (const Menu& menu : installed_) {
    QMenu* qmenu = bar->addMenu(menu_text(menu.title));
    for (const MenuEntry& entry : menu.entries) {
      const auto* item = std::get_if<MenuItem>(&entry);
      if (!item) {
        qmenu->addSeparator();
        continue;
      }
      QAction* action = qmenu->addAction(menu_text(item->label));
      action->setCheckable(item->checked);
      action->setChecked(item->checked);
      connect(action, &QAction::triggered, this,
              [this, action, checked = item->checked, a = item->action] {
                // Qt toggled the mark; the model says what it is until the app installs a new one.
                action->setChecked(checked);
                app_.defer([host = QPointer<WindowHost>(host_), a] {
                  if (host) host->window().dispatch_action(a);
                });
              });
    }
  }
  setMenuBar(bar);
}

}  // namespace korvo_ui
