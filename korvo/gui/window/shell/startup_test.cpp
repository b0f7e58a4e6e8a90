/*
 * Pins start-up rules that can be checked without opening a window: preparing the configuration
 * directory in a real temporary folder, choosing the session to attach to, placing the main
 * window, stepping font sizes and building the menus. The session, bounds and font tests walk
 * tables of cases and put each row in a SCOPED_TRACE, so a failure tells which row broke. The menu
 * test flattens the whole menu tree to text and compares it in one go.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/window/menus/app_menus.h"
#include "korvo/gui/window/shell/config_setup.h"
#include "korvo/gui/window/shell/launch_target.h"
#include "korvo/gui/window/shell/window_bounds.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;
using korvo_client::discovery::SessionInfo;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// Keeps only the permission bits, dropping the file type that st_mode also carries. If stat fails
// the test is marked failed and the zeroed struct gives 0, which matches neither 0700 nor 0600.
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

// Bytes that JSON parsing would not keep (key order, spacing, a trailing newline): the copy must
// be the file itself, not a rewrite of it.
constexpr char kLegacy[] = "{ \"relay\": {\"url\": [], \"secret\": \"s\"},\n  \"menu_bar\": false }\n";

TEST(PrepareConfigDir, CopiesTheOlderFileOnceOwnerOnlyAndNeverOverwrites) {
  TempDir root;
  const fs::path daemon_home = root.path() / "dasko";
  // The test makes neither `home` nor `korvo`, so the call has to create the parent directory as
  // well.
  const fs::path config_dir = root.path() / "home" / "korvo";
  write_file(daemon_home / kLegacySettingsFile, kLegacy);

  prepare_config_dir(daemon_home, config_dir);
  EXPECT_EQ(read_file(config_dir / "settings.json"), kLegacy);
  EXPECT_EQ(mode_of(config_dir), 0700u);
  EXPECT_EQ(mode_of(config_dir / "settings.json"), 0600u);

  // A second start changes neither file.
  const auto before = fs::last_write_time(config_dir / "settings.json");
  prepare_config_dir(daemon_home, config_dir);
  // The bytes would be the same after a repeated copy, so only the write time shows that the
  // second call left the file alone.
  EXPECT_EQ(fs::last_write_time(config_dir / "settings.json"), before);
  EXPECT_EQ(read_file(daemon_home / kLegacySettingsFile), kLegacy);

  // A settings.json of this client always wins over the older file.
  write_file(config_dir / "settings.json", "{}");
  prepare_config_dir(daemon_home, config_dir);
  EXPECT_EQ(read_file(config_dir / "settings.json"), "{}");
  EXPECT_TRUE(fs::is_empty(config_dir) == false);
  for (const auto& entry : fs::directory_iterator(config_dir)) {
    EXPECT_EQ(entry.path().filename(), "settings.json") << "no temporary file is left behind";
  }
}

TEST(PrepareConfigDir, WithoutAnOlderFileCreatesOnlyThePrivateDirectory) {
  TempDir root;
  const fs::path config_dir = root.path() / "korvo";
  // A missing daemon home is a normal first start, not an error, and must not lead to an empty
  // settings.json.
  prepare_config_dir(root.path() / "no-dasko", config_dir);
  EXPECT_EQ(mode_of(config_dir), 0700u);
  EXPECT_TRUE(fs::is_empty(config_dir));
}

// The rows follow one rule: the last session replaces the given target only if no socket is given,
// the given session equals the environment's (both absent counts as equal), and the last session
// is running and is not "default". So {"env"} with environment "env" becomes "work", while nothing
// given with environment "env" stays empty.
TEST(ResolveLaunchTarget, TheLastSessionWinsOnlyWithoutAnExplicitChoice) {
  // The flag tells whether the session is running. "gone", used below, is left out on purpose to
  // stand for a session that no longer exists.
  const std::vector<SessionInfo> sessions{{"default", true}, {"work", true}, {"old", false}};
  using Opt = std::optional<std::string>;
  const struct {
    const char* name;
    LaunchTarget launch;
    Opt last;
    Opt env;
    LaunchTarget expected;
  } kCases[] = {
      {"nothing given, last running", {}, "work", {}, {"work", {}}},
      {"nothing given, last stopped", {}, "old", {}, {}},
      {"nothing given, last unknown", {}, "gone", {}, {}},
      {"nothing given, last is default", {}, "default", {}, {}},
      {"no last session", {}, {}, {}, {}},
      {"session equals the environment's", {"env", {}}, "work", "env", {"work", {}}},
      {"another session named", {"mine", {}}, "work", "env", {"mine", {}}},
      {"a session named, no environment", {"mine", {}}, "work", {}, {"mine", {}}},
      {"environment set, nothing given", {}, "work", "env", {}},
      {"a socket given", {{}, "/s/dasko-client.sock"}, "work", {}, {{}, "/s/dasko-client.sock"}},
      {"a socket with the environment's session",
       {"env", "/s/c.sock"}, "work", "env", {"env", "/s/c.sock"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(resolve_launch_target(c.launch, c.last, c.env, sessions), c.expected);
  }
}

// A saved window is kept if enough of it lies on its display: at least 120 wide and 40 high.
// Without a display name the primary one is judged alone: at x 1801 a width of 1920 - 1801 = 119
// remains there, so the window is centred although the rest of it would lie on DP-2.
TEST(MainWindowBounds, KeepsAReachableSavedWindowElseCentres) {
  const std::vector<korvo_ui::ScreenInfo> screens{
      {"HDMI-1", QRect(0, 0, 1920, 1080), 1.0, "HDMI-1/X1", true, QRect()},
      {"DP-2", QRect(1920, 0, 1280, 1024), 1.0, "DP-2", false, QRect()},
  };
  // The default size of 1240 by 780 in the middle of the primary screen: (1920 - 1240) / 2 = 340
  // and (1080 - 780) / 2 = 150.
  const WindowBounds centred{QRectF(340, 150, 1240, 780), false, std::nullopt};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  using G = settings::WindowGeometry;
  // Sizes below 640 by 400 are raised to that, and a NaN size ends up there too, whereas a NaN
  // origin gives no usable place and centres. The "gone" row would fit on the primary screen, so
  // it shows that an unknown display name alone discards the saved place.
  const struct {
    const char* name;
    std::optional<G> saved;
    WindowBounds expected;
  } kCases[] = {
      {"none", std::nullopt, centred},
      {"kept on the primary", G{100, 50, 800, 600, false, {}},
       {QRectF(100, 50, 800, 600), false, "HDMI-1/X1"}},
      {"too small is raised", G{10, 20, 300, 200, true, {}},
       {QRectF(10, 20, 640, 400), true, "HDMI-1/X1"}},
      {"overlap 119 wide", G{1801, 100, 800, 600, false, {}}, centred},
      {"overlap 120 wide", G{1800, 100, 800, 600, false, {}},
       {QRectF(1800, 100, 800, 600), false, "HDMI-1/X1"}},
      {"overlap 39 high", G{100, 1041, 800, 600, false, {}}, centred},
      {"overlap 40 high", G{100, 1040, 800, 600, false, {}},
       {QRectF(100, 1040, 800, 600), false, "HDMI-1/X1"}},
      {"on its named display", G{2000, 100, 800, 600, false, "DP-2"},
       {QRectF(2000, 100, 800, 600), false, "DP-2"}},
      {"unknown display", G{100, 100, 800, 600, false, "gone"}, centred},
      {"NaN origin", G{nan, 100, 800, 600, false, {}}, centred},
      {"NaN size is raised", G{100, 100, nan, nan, false, {}},
       {QRectF(100, 100, 640, 400), false, "HDMI-1/X1"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(main_window_bounds(c.saved, screens), c.expected);
  }
}

// Each size is clamped on its own: from 10 and 31 a step of 1 gives 11 and 32, and at 32 a further
// step changes nothing. A step of 0 is the reset, taking 20 and 9 both to 13.
TEST(FontSizeSteps, MoveTogetherWithin8To32AndResetTo13) {
  const struct {
    float ui, terminal, step, ui_after, terminal_after;
  } kCases[] = {
      {32, 32, 1, 32, 32}, {8, 8, -1, 8, 8}, {10, 31, 1, 11, 32},
      {20, 9, 0, 13, 13},  {13, 13, -1, 12, 12},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.ui << "/" << c.terminal << " step " << c.step);
    // Exact comparison of floats is fine here, since these small whole numbers and their sums are
    // represented exactly.
    EXPECT_EQ(stepped_font_sizes(c.ui, c.terminal, c.step),
              std::make_pair(c.ui_after, c.terminal_after));
  }
}

// Writes one line per menu, with entries in order, so that a label, action, check mark or position
// that changes shows up in a plain string comparison. A checked item reads " Energy Mode [x]
// =ToggleEnergyMode;".
std::string menu_text(const std::vector<korvo_ui::Menu>& menus) {
  std::string out;
  for (const auto& menu : menus) {
    out += menu.title + ":";
    for (const auto& entry : menu.entries) {
      if (const auto* item = std::get_if<korvo_ui::MenuItem>(&entry)) {
        out += " " + item->label + (item->checked ? " [x]" : "") + " =" +
               std::string(item->action.name()) + ";";
      } else {
        // Any entry that is not a MenuItem is written as a separator, so another kind of entry
        // would look the same here.
        out += " -;";
      }
    }
    out += "\n";
  }
  return out;
}

TEST(AppMenus, FiveMenusInOrderWithTheEnergyModeCheck) {
  // The literals join into one string whose only line breaks are the written ones, one after each
  // menu. A new or renamed menu item needs its text changed here too.
  EXPECT_EQ(menu_text(rebuild_app_menus(true)),
            "korvo: About korvo =OpenAbout; Check for Updates =CheckForUpdates; Energy Mode [x] "
            "=ToggleEnergyMode; -; Appearances =OpenAppearances; Settings =OpenSettings; -; Hide "
            "korvo =HideApp; -; Quit korvo =QuitApp;\n"
            "File: New Window =NewWindow; New Tab =NewTab; Open Local Terminal "
            "=OpenLocalTerminal; New Agent… =OpenHome; Open Workspace =OpenWorkspacePicker; Open "
            "Pinned Workspace… =OpenPinnedWorkspaces; Go to File… =OpenQuickOpen; -; Split "
            "Vertical =SplitVertical; Split Horizontal =SplitHorizontal; -; Close Tab =CloseTab; "
            "Close Window =CloseWindow; Close All Windows =CloseAllWindows;\n"
            "Edit: Copy =CopySelection; Paste =PasteClipboard; Select All =SelectAllGrid; -; Find "
            "in File =FindInFile;\n"
            "View: Command Palette =OpenCommandPalette; -; Increase Font Size =IncreaseFontSize; "
            "Decrease Font Size =DecreaseFontSize; Reset Font Size =ResetFontSize; -; Toggle "
            "Sidebar =ToggleSidebar; Toggle Right Sidebar =ToggleRightSidebar; Right Sidebar Back "
            "=RightSidebarBack; Right Sidebar Forward =RightSidebarForward;\n"
            "Window: Minimize =MinimizeWindow; Zoom =ZoomWindow; -; Close Window =CloseWindow;\n");
  // Searches all five menus, so with energy mode off no item anywhere may carry a check mark.
  EXPECT_EQ(menu_text(rebuild_app_menus(false)).find("[x]"), std::string::npos);
}

}  // namespace
}  // namespace korvo::gui
