// testing/fake_systemd.h — a stand-in `systemctl` for tests of the agent's user service: first on
// PATH, with HOME moved to a fresh folder, it appends each call's arguments to a file and keeps
// whether the unit is active as a file of its own. `enable` can be made to fail or to take a while.
//   FakeSystemd systemd;                       // or FakeSystemd systemd({.enable_exit = "1"});
//   install(options); EXPECT_EQ(systemd.take_calls().back(), "--user enable --now ...");
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_testing {

struct FakeSystemdScript {
  std::string enable_exit = "0";  // the exit status of `enable`
  int enable_seconds = 0;         // how long `enable` takes
};

struct FakeSystemd {
  TempDir dir;
  std::filesystem::path calls = dir.path() / "calls";
  std::filesystem::path home = dir.path() / "home";
  std::optional<ScopedEnv> env;

  explicit FakeSystemd(FakeSystemdScript script = {});
  // The calls so far, one line each; the record starts again empty.
  std::vector<std::string> take_calls();
  std::filesystem::path unit() const;
};

}  // namespace korvo_testing
