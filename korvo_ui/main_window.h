// korvo_ui/main_window.h — a top-level window with a native menu bar around a WindowHost: the
// app's menu model becomes the bar's menus, and a chosen item's action is dispatched to the
// window once Qt's menu handling is over. Closing it deletes it, which drops its Window.
//   auto* main = new MainWindow(app, QSize(1200, 800));  // deletes itself when closed
//   main->window().set_root(root_view);  main->show();
#pragma once

#include "korvo_ui/menu.h"
#include "korvo_ui/window_host.h"

#include <QtWidgets/QMainWindow>

#include <vector>

namespace korvo_ui {

class MainWindow final : public QMainWindow {
 public:
  // `size` is the whole window's, menu bar included, as Placement::bounds reports it.
  MainWindow(App& app, QSize size);

  WindowHost& host() { return *host_; }
  Window& window() { return host_->window(); }

  // Rebuilds the menu bar from `menus` unless they equal the ones shown.
  void install_menus(const std::vector<Menu>& menus);

 private:
  App& app_;
  std::vector<Menu> installed_;
  WindowHost* host_ = nullptr;  // the central widget, a Qt child of this window
};

}  // namespace korvo_ui
