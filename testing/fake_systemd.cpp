/*
 * Writes a shell script named systemctl into a temporary folder, then points HOME and PATH there
 * so that code under test runs it in place of the real command. The script and the C++ side share
 * the call record, which take_calls reads and deletes; the script alone keeps a marker file whose
 * existence means the unit is active.
 */
#include "testing/fake_systemd.h"

#include <fstream>

namespace korvo_testing {

namespace fs = std::filesystem;

FakeSystemd::FakeSystemd(FakeSystemdScript script) {
  fs::create_directories(dir.path() / "bin");
  fs::create_directories(home);
  const fs::path file = dir.path() / "bin" / "systemctl";
  std::ofstream(file) << "#!/bin/sh\n"
                      << "echo \"$*\" >> '" << calls.string() << "'\n"
                      << "state='" << (dir.path() / "active").string() << "'\n"
                      << "case \"$2\" in\n"
                      << "  is-active) [ -f \"$state\" ] && exit 0; exit 3;;\n"
                      << "  enable) sleep " << script.enable_seconds << "; [ "
                      << script.enable_exit << " = 0 ] && touch \"$state\";"
                      << " echo 'Failed to enable unit' >&2; exit " << script.enable_exit << ";;\n"
                      << "  disable) rm -f \"$state\";;\n"
                      << "  show) if [ -f \"$state\" ]; then echo ActiveState=active;"
                      << " else echo ActiveState=inactive; fi;;\n"
                      << "esac\nexit 0\n";
  fs::permissions(file, fs::perms::owner_all);
  // The system folders stay on PATH because the script itself runs sleep, touch and rm.
  env.emplace(std::initializer_list<ScopedEnv::Change>{
      {"HOME", home.string()}, {"PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin"}});
}

// With no calls recorded there is no file: the loop ends at once, remove does nothing and the
// result is empty.
std::vector<std::string> FakeSystemd::take_calls() {
  std::vector<std::string> lines;
  std::ifstream in(calls);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  fs::remove(calls);
  return lines;
}

fs::path FakeSystemd::unit() const {
  return home / ".config/systemd/user/dev.korvo.agent.service";
}

}  // namespace korvo_testing
