// tools/keys/watch_test.cpp — korvo-keys watch on a virtual X display, driven by xdotool under the
// US, French and German layouts: the same chords reach the same actions whatever the layout
// types for them, and plain keys reach the pane as their characters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "korvo_client/child_process.h"
#include "testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> find_program(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    fs::path p = fs::path(dir) / name;
    if (!dir.empty() && ::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

std::vector<std::string> printed_lines(const fs::path& file) {
  std::vector<std::string> out;
  std::stringstream in(korvo_testing::read_file(file));
  for (std::string line; std::getline(in, line);) {
    if (line != "none") out.push_back(line);
  }
  return out;
}

TEST(Watch, ChordsGiveTheirActionsUnderUsFrenchAndGermanLayouts) {
  for (const char* tool : {"xvfb-run", "xdotool", "setxkbmap", "timeout"}) {
    if (!find_program(tool)) GTEST_SKIP() << tool << " is not installed";
  }
  const char* bin_dir = std::getenv("KORVO_TEST_BIN_DIR");
  ASSERT_NE(bin_dir, nullptr);
  const fs::path watch = fs::path(bin_dir) / "tools/keys/korvo-keys";
  const fs::path script = fs::path(KORVO_SOURCE_DIR) / "tools/keys/watch_check.sh";
  korvo_testing::TempDir dir;

  // The script bounds each wait itself; the outer limit only stops a run that hangs regardless.
  auto done = korvo_client::child_process::run(korvo_client::Command(*find_program("timeout"))
                                                   .arg("-k")
                                                   .arg("5")
                                                   .arg("90")
                                                   .arg(find_program("xvfb-run")->string())
                                                   // A display number of its own beside the
                                                   // window's X server checks (see
                                                   // korvo/gui/window/CMakeLists.txt).
                                                   .arg("-n")
                                                   .arg("200")
                                                   .arg("-a")
                                                   .arg("-s")
                                                   .arg("-screen 0 640x480x24")
                                                   .arg("bash")
                                                   .arg(script.string())
                                                   .arg(watch.string())
                                                   .arg(dir.path().string())
                                                   .env("QT_QPA_PLATFORM", "xcb"));
  ASSERT_TRUE(done.has_value());
  ASSERT_TRUE(done->success()) << done->stderr_text();

  // One part per layout, each closed by Escape's payload.
  const std::string kEscape = "payload 01 11 00 00 00";
  std::vector<std::vector<std::string>> parts(1);
  for (const std::string& line : printed_lines(dir.path() / "watch.txt")) {
    if (line == kEscape) {
      parts.emplace_back();
    } else {
      parts.back().push_back(line);
    }
  }
  ASSERT_EQ(parts.size(), 4u) << korvo_testing::read_file(dir.path() / "watch.err");
  const std::vector<std::string> common = {"action FocusTab1",         "action IncreaseFontSize",
                                           "action NewWindow",         "action OpenHome",
                                           "action CloseAllWindows",   "action CloseWindow",
                                           "payload 01 0F 6C 00 00 00"};
  const char* kLayouts[] = {"us", "fr", "de"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(kLayouts[i]);
    std::vector<std::string> expect = common;
    // AltGr+Q types "@" on a German keyboard, without the alt bit.
    if (i == 2) expect.push_back("payload 01 0F 40 00 00 00");
    EXPECT_EQ(parts[i], expect);
  }
  EXPECT_TRUE(parts[3].empty());
}

}  // namespace
