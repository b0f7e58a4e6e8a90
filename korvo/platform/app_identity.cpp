/*
 * Feeds the program's name, id and icon to static QGuiApplication setters.
 */
#include "korvo/platform/app_identity.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>

namespace korvo::platform {

std::string bundle_id() { return "dev.korvo.app"; }

void set_app_identity(const QIcon& window_icon) {
  QGuiApplication::setApplicationName("korvo");
  QGuiApplication::setDesktopFileName(QString::fromStdString(bundle_id()));
  // A null icon leaves one set earlier in place.
  if (!window_icon.isNull()) QGuiApplication::setWindowIcon(window_icon);
}

}  // namespace korvo::platform
