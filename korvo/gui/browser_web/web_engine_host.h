// korvo/gui/browser_web/web_engine_host.h — the window's web-view host on Qt WebEngine: tab views
// built with build_web_view as children of the window's host widget, their page zoom, their
// corners cut by a widget mask that follows the view's size, and the agent shield. The program
// installs it in AppPorts::web_views. UI thread.
//   ports.web_views = web_engine_host(config_dir);
#pragma once

#include <filesystem>
#include <memory>

#include "korvo/gui/browser/web_view_host.h"

namespace korvo::gui::browser_web {

// The person's tabs keep their profile under `config_dir` (empty: off the record).
std::shared_ptr<browser::WebViewHost> web_engine_host(std::filesystem::path config_dir);

}  // namespace korvo::gui::browser_web
