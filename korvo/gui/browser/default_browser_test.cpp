/*
 * Checks the entry parser on literal texts, then the whole lookup with a script in place of
 * xdg-settings and temporary folders in place of the desktop's own. The environment is set anew
 * for each case, so the result does not depend on the machine's real browser.
 */
#include "korvo/gui/browser/default_browser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::browser {
namespace {

// The cases cover a translated name, spaces and a carriage return, an action group that comes
// first, longer keys that contain Name, an empty name and a name outside any group.
TEST(DesktopEntryName, TakesTheUntranslatedNameOfTheEntryGroup) {
  const struct {
    std::string_view text;
    std::optional<std::string> name;
  } kCases[] = {
      {"[Desktop Entry]\nType=Application\nName=Test Browser\n", "Test Browser"},
      {"[Desktop Entry]\nName[de]=Prüfer\nName = Spaced \r\n", "Spaced"},
      {"[Desktop Action new]\nName=New Window\n[Desktop Entry]\nName=Real\n", "Real"},
      {"[Desktop Entry]\nNameless=x\nGenericName=Web Browser\n", std::nullopt},
      {"[Desktop Entry]\nName=\n", std::nullopt},
      {"Name=Outside\n", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(desktop_entry_name(c.text), c.name);
  }
}

// A stand-in xdg-settings on PATH that prints `id`.
void stub_xdg_settings(const std::filesystem::path& bin, std::string_view id) {
  // The script prints the id only for the exact arguments expected; otherwise its test fails, it
  // exits with an error and the lookup finds nothing.
  const auto script = bin / "xdg-settings";
  korvo_testing::write_file(script, "#!/bin/sh\n[ \"$1 $2\" = 'get default-web-browser' ] && "
                                    "echo '" + std::string(id) + "'\n");
  ::chmod(script.c_str(), 0755);
}

TEST(DefaultBrowserLookup, NamesTheEntryElseItsIdElseNothing) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "data/applications/test-browser.desktop",
                            "[Desktop Entry]\nName=Test Browser\n");
  // An entry that can be read but has no Name, which must fall back to the id just as a missing
  // entry does.
  korvo_testing::write_file(dir.path() / "data/applications/bare.desktop", "[Desktop Entry]\n");
  // The id with slashes must give nothing at all: if it were merely not found, the fallback would
  // return it without its suffix.
  const struct {
    std::string_view id;
    std::optional<std::string> name;
  } kCases[] = {
      {"test-browser.desktop", "Test Browser"},
      {"bare.desktop", "bare"},
      {"missing.desktop", "missing"},
      {"../data/applications/test-browser.desktop", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    stub_xdg_settings(dir.path() / "bin", c.id);
    // The script's folder comes first on PATH, so it is found before a real xdg-settings, and the
    // system folders stay for the shell. XDG_DATA_DIRS names a folder the test does not create,
    // which keeps installed entries out.
    korvo_testing::ScopedEnv env({{"PATH", (dir.path() / "bin").string() + ":/usr/bin:/bin"},
                                  {"XDG_DATA_HOME", (dir.path() / "data").string()},
                                  {"XDG_DATA_DIRS", (dir.path() / "none").string()}});
    EXPECT_EQ(lookup_default_browser_name(), c.name);
  }
  // No xdg-settings can be found on this PATH, so the child cannot run.
  korvo_testing::ScopedEnv no_tool({{"PATH", (dir.path() / "empty").string()}});
  EXPECT_EQ(lookup_default_browser_name(), std::nullopt);
}

}  // namespace
}  // namespace korvo::gui::browser
