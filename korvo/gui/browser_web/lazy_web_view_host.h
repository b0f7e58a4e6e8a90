// korvo/gui/browser_web/lazy_web_view_host.h — the program's web-view host, which loads Qt
// WebEngine when the first tab's view is built (web_engine_loader.h) and hands every call on to
// the engine's host from then on. Until then no tab has a view, so every other call has nothing
// to act on; the default browser's name is looked up without the engine. UI thread.
//   ports.web_views = web_engine_host_on_first_use(config_dir);
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "korvo/gui/browser/web_view_host.h"

namespace korvo::gui::browser_web {

// The host built by `load`, called at the first build; a load that gives none leaves every tab
// without a view (the loader says why), and is not tried again.
std::shared_ptr<browser::WebViewHost> host_on_first_use(
    std::function<std::shared_ptr<browser::WebViewHost>()> load);

// The same with the web engine module's host, its tabs' profile under `config_dir`.
std::shared_ptr<browser::WebViewHost> web_engine_host_on_first_use(
    std::filesystem::path config_dir);

}  // namespace korvo::gui::browser_web
