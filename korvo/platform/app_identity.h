// korvo/platform/app_identity.h — who the program is to the desktop: the application name, the
// desktop file name (our reverse-DNS application id, which also names us to the notification
// server) and the product mark as the window icon. Called once the QApplication exists and
// before the first window opens, and again with the icon once a first frame is shown. UI
// thread, except bundle_id.
//   QApplication app(argc, argv);  set_app_identity(QIcon());
#pragma once

#include <string>

class QIcon;

namespace korvo::platform {

// The application id, "dev.korvo.app": the desktop file is "dev.korvo.app.desktop". Any thread.
std::string bundle_id();

// Application name "korvo", desktop file name bundle_id(), and `window_icon` for every window
// (a null icon leaves the desktop's default).
void set_app_identity(const QIcon& window_icon);

}  // namespace korvo::platform
