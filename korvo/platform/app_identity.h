// korvo/platform/app_identity.h — who the program is to the desktop: the application name, the
// desktop file name (our reverse-DNS application id, which also names us to the notification
// server) and the product mark as the window icon. Called once the QApplication exists and
// before the first window opens. UI thread, except bundle_id.
//   QApplication app(argc, argv);  set_app_identity();
#pragma once

#include <string>

class QIcon;

namespace korvo::platform {

// The application id, "dev.korvo.app": the desktop file is "dev.korvo.app.desktop". Any thread.
std::string bundle_id();

// Application name "korvo", desktop file name bundle_id(), and the window icon.
void set_app_identity();

// The product mark rendered at 16 to 256 px; an empty icon if the mark cannot be drawn.
QIcon product_mark_icon();

}  // namespace korvo::platform
