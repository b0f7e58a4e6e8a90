// korvo/gui/ctl_tunnel_test_support.cpp — the control-tunnel tests' shared script and waits.
#include "korvo/gui/ctl_tunnel_test_support.h"

#include <stdlib.h>

#include <thread>

#include "testing/temp_dir.h"

namespace korvo::gui::ctl_tunnel::testing {

namespace fs = std::filesystem;

// Gives the tests one script path for the whole program and lets each change what runs there. The
// first ssh_script() call creates the directory and sets DASKO_SSH; later calls return the same
// path, which use_stand_in() rewrites.
const fs::path& ssh_script() {
  static const korvo_testing::TempDir dir;
  static const fs::path script = [] {
    const fs::path path = dir.path() / "ssh";
    ::setenv("DASKO_SSH", path.c_str(), 1);
    return path;
  }();
  return script;
}

void use_stand_in(const fs::path& work, korvo_testing::StandInSsh::Forward forward) {
  korvo_testing::write_stand_in_ssh(ssh_script(),
                                    {.fake_ssh = FAKE_SSH_PATH, .work = work, .forward = forward});
}

StopAllAtEnd::~StopAllAtEnd() { stop_all(); }

bool eventually(const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tried before the clock, so it runs at least once even with a zero limit.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool is_in(std::string_view machine, TunnelState::Kind kind) {
  const auto now = state(machine);
  return now && now->kind == kind;
}

}  // namespace korvo::gui::ctl_tunnel::testing
