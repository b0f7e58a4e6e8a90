// korvo_ui/demo/main.cpp — korvo-ui-demo: opens one window showing the element layer at work.
#include "korvo_ui/demo/demo_view.h"
#include "korvo_ui/window_host.h"

#include <QtWidgets/QApplication>

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  korvo_ui::App app;
  korvo_ui::WindowHost host(app, QSize(1000, 700));
  host.window().set_title("korvo_ui demo");
  host.window().set_minimum_size(QSizeF(640, 420));
  auto view = korvo_ui::Entity<korvo_ui::demo::DemoView>::create(app);
  host.window().set_root(view);
  host.show();
  return qt.exec();
}
