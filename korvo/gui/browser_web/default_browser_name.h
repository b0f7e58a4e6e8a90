// korvo/gui/browser_web/default_browser_name.h — the default browser's name for the Browser
// menu, looked up once on a worker and kept for the process. UI thread or any other.
//   if (auto name = default_browser_name()) entries.push_back("Open in " + *name);
#pragma once

#include <optional>
#include <string>

namespace korvo::gui::browser_web {

// The name once the lookup has finished (none while it runs, and when the desktop names no
// browser). The first call starts the lookup.
std::optional<std::string> default_browser_name();

}  // namespace korvo::gui::browser_web
