// korvo_ui/internal/screen_id.h — the text that names a screen in ScreenInfo::id and
// Placement::display. The connector name alone can move between monitors when they are
// re-plugged; the serial number, where the monitor reports one, keeps a saved placement on the
// monitor it was saved on.
#pragma once

#include <QtGui/QScreen>

#include <string>

namespace korvo_ui::internal {

inline std::string screen_id(const QScreen& screen) {
  QString id = screen.name();
  if (QString serial = screen.serialNumber(); !serial.isEmpty()) id += "/" + serial;
  return id.toStdString();
}

}  // namespace korvo_ui::internal
