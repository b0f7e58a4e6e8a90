/*
 * Runs the real program with --test-sound and checks its output, its duration and the sound files
 * it hands to the player. A small script named aplay takes the player's place and logs its first
 * argument, so no sound device is needed.
 */
#include "korvo/test_sound.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "testing/temp_dir.h"

namespace korvo::test_sound {
namespace {

// The program itself: six lines, each cue handed to the player, and the gaps between them.
TEST(TestSound, PlaysTheSixCuesInOrderWithTheirGaps) {
  korvo_testing::TempDir dir;
  const auto player = dir.path() / "bin" / "aplay";
  korvo_testing::write_file(
      player, "#!/bin/sh\necho \"$1\" >> '" + (dir.path() / "played").string() + "'\n");
  std::filesystem::permissions(player, std::filesystem::perms::owner_all);

  const auto started = std::chrono::steady_clock::now();
  // PATH holds just the script's folder, so a lookup of aplay finds the script. The script needs
  // no PATH itself: it names /bin/sh in full and echo is built into the shell.
  const auto done = korvo_client::child_process::run(korvo_client::Command(KORVO_PATH)
                                                         .arg("--test-sound")
                                                         .env("PATH", (dir.path() / "bin").string())
                                                         .env("KORVO_HOME", dir.path().string()));
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->success());
  EXPECT_EQ(done->stdout_bytes,
            "Soft · Done\nSoft · Blocked\nRetro · Done\nRetro · Blocked\nPulse · Done\n"
            "Pulse · Blocked\n");
  // Six gaps of 700 ms make 4200 ms, as the last cue is followed by a gap too.
  EXPECT_GE(took, std::chrono::milliseconds(4200));

  std::istringstream played(korvo_testing::read_file(dir.path() / "played"));
  std::vector<std::string> files;
  for (std::string line; std::getline(played, line);) files.push_back(line);
  ASSERT_EQ(files.size(), 6u);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // The file names end in the cue's position, from -0.wav to -5.wav, so this checks the order.
    EXPECT_TRUE(files[i].ends_with(fmt::format("-{}.wav", i))) << files[i];
  }
}

}  // namespace
}  // namespace korvo::test_sound
