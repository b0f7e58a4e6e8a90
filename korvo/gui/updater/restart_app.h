// korvo/gui/updater/restart_app.h — restarting into the installed release: the program the install
// left (else the program this process started from) started with this process's arguments in a
// session of its own, then no menu-bar helper for this quit, and the application quits. A
// start that fails leaves the Updater Failed with the reason, and the application running.
//   note_startup_program();               // once, at start-up
//   restart_app(*updater);                // the update window's "Restart App"
#pragma once

#include <sys/types.h>

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::updater {

// Reads this process's program (before an install can replace it) and arguments.
void note_startup_program();

// The starts and the quit, replaced by the tests.
struct RestartSeams {
  std::function<std::expected<pid_t, std::string>(const std::filesystem::path&,
                                                  std::vector<std::string>)>
      start;
  std::function<void()> quit;
};

void restart_app(Updater& updater, const RestartSeams& seams = {});

}  // namespace korvo::gui::updater
