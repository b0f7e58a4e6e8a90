#include "korvo/gui/updater/restart_app.h"

#include <QtCore/QCoreApplication>

#include <fstream>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/menubar/helper_process.h"
#include "korvo/gui/window/shell/process_values.h"

namespace korvo::gui::updater {
namespace {

struct StartupProgram {
  std::optional<std::filesystem::path> program;
  std::vector<std::string> arguments;  // after argv[0]
};

StartupProgram& startup() {
  static StartupProgram value;
  return value;
}

}  // namespace

void note_startup_program() {
  StartupProgram& s = startup();
  s.program = menubar::own_executable();
  s.arguments.clear();
  // The process's own command line: the application object is made with a stand-in one.
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string arg;
  bool first = true;
  while (std::getline(cmdline, arg, '\0')) {
    if (!std::exchange(first, false)) s.arguments.push_back(arg);
  }
}

void restart_app(Updater& updater, const RestartSeams& seams) {
  const StartupProgram& s = startup();
  const std::optional<std::filesystem::path> program =
      updater.relaunch_path() ? updater.relaunch_path() : s.program;
  if (!program) {
    updater.report_failure("could not restart: the program's path is unknown");
    return;
  }
  std::vector<std::string> argv{program->string()};
  argv.insert(argv.end(), s.arguments.begin(), s.arguments.end());
  const auto started = seams.start ? seams.start(*program, std::move(argv))
                                   : menubar::spawn_in_own_session(*program, std::move(argv));
  if (!started) {
    updater.report_failure(
        fmt::format("could not restart {}: {}", program->string(), started.error()));
    return;
  }
  // Set only once the new process runs: a failed start leaves this one as it was.
  set_no_menubar_helper();
  if (seams.quit) {
    seams.quit();
  } else {
    QCoreApplication::quit();
  }
}

}  // namespace korvo::gui::updater
