// korvo/gui/window/shell/remote_access_port.h — the RemoteAccess port on the process's one
// remote-access control (korvo/gui/remote_access/control.h), whose poll reads the application's
// active flag. The application puts it in place of the inert one.
//   ports.remote_access = remote_access_control();
#pragma once

#include <memory>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui {

// The same control on every call: it is made on the first and lives as long as the process.
std::shared_ptr<RemoteAccess> remote_access_control();

}  // namespace korvo::gui
