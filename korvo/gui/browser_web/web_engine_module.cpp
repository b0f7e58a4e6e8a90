// The web engine module's entry: built only into korvo-web-engine.so.
#include "korvo/gui/browser_web/web_engine_module.h"

#include <QtQuick/QQuickWindow>

#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/browser_web/web_engine_host.h"
#include "korvo/gui/mermaid/layout.h"
#include "korvo/gui/mermaid/web/page_layout.h"

namespace {

const korvo::gui::browser_web::WebEngineModule kModule{
    &korvo::gui::browser_web::web_engine_host,
    &korvo::gui::mermaid::install_page_layout,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const korvo::gui::browser_web::WebEngineModule*
korvo_web_engine_module() {
  // Loaded before the application, Qt WebEngine picks OpenGL for its views' scene graph itself;
  // loaded after it, the choice is made here, before the first view.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
  return &kModule;
}
