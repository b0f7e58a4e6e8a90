// korvo/gui/window/shell/run.h — the door from the command line to the windows: prepares the
// configuration directory and the shared settings, works out the session to attach to, creates
// the UI application and runs it until it quits. The process stays when its last window closes,
// as a menu-bar item or until quit.
//   return korvo::gui::run({.session = "work"}, false);
#pragma once

#include <filesystem>
#include <memory>

#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/start_context.h"

namespace korvo::gui {

struct Prepared {
  StartContext start;
  LaunchContext launch;
};

// The start-up steps before the UI application exists: the configuration directory (and the
// copy of an older settings file), a stale menu-bar helper stopped (not in menu-bar mode), the
// settings loaded and shared, the target resolved, energy mode published. `daemon_home` and
// `config_dir` come from discovery in `run`.
Prepared prepare_start(const LaunchTarget& launch, bool menubar_only,
                       const std::filesystem::path& daemon_home,
                       const std::filesystem::path& config_dir, MenubarHelper& helper);

// Runs the application; the exit status of its event loop. The browser tabs' pages come from
// `web_views` (korvo/gui/browser_web/web_engine_host.h); null: the tabs stay without one.
int run(const LaunchTarget& launch, bool menubar_only,
        std::shared_ptr<browser::WebViewHost> web_views = nullptr);

}  // namespace korvo::gui
