// korvo/gui/daemon_setup/daemon_version_test.cpp — the daemon section's version texts: precedence
// against the pinned release, and the status line for each check.
#include "korvo/gui/window/session/daemon_status.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "korvo/gui/updater/dasko_pin.h"

namespace korvo::gui {
namespace {

// The parse result is dereferenced unchecked, so each literal passed here must be a valid version.
updater::Version v(const char* text) { return *updater::parse_version(text); }

// Each order below agrees with npm's `semver` (`npx semver -r '>PIN' VERSION`).
TEST(DaemonVersion, PrecedenceAgainstThePinIgnoresBuildMetadata) {
  // The rows cover three rules. A pre-release sorts below its release: 1.2.0-rc.1 is not newer
  // than 1.2.0, but 1.2.0 is newer than 1.2.0-rc.1. The numbers count before the suffix, so
  // 1.3.0-alpha is newer than 1.2.9. Build metadata ties, so +b1 against +b9 is not newer.
  const struct {
    const char* installed;
    const char* pinned;
    bool newer;
  } kCases[] = {
      {"1.2.0", "1.2.0", false},       {"1.2.0-rc.1", "1.2.0", false},
      {"1.2.1", "1.2.0", true},        {"1.2.0+b5", "1.2.0", false},
      {"1.2.1+b1", "1.2.1+b9", false}, {"1.3.0-alpha", "1.2.9", true},
      {"1.2.0", "1.2.0-rc.1", true},
  };
  for (const auto& c : kCases) {
    // The cases share one expectation, so the trace is what names the failing pair.
    SCOPED_TRACE(std::string(c.installed) + " vs " + c.pinned);
    EXPECT_EQ(newer_than_pin(v(c.installed), v(c.pinned)), c.newer);
  }
}

TEST(DaemonVersion, StatusLineForEachCheck) {
  const updater::Version pin = v("1.2.0");
  const struct {
    const char* name;
    // In Checked, the first value is the installed version and the second the text of a release
    // that needs a newer korvo, as the "2.0.0" case shows; the third is the outcome of the check.
    VersionCheck check;
    // Empty stands for a pin that could not be read: 1.2.1 then counts as up to date instead of
    // newer than tested.
    std::optional<updater::Version> pinned;
    const char* line;
    // What status.latest must hold afterwards. A finished check replaces the earlier 9.9.9, with
    // 1.3.0 when that is available and with nothing otherwise, and a fresh install clears it. A
    // failed check or a plain status text leaves 9.9.9 in place.
    std::optional<updater::Version> latest;
  } kCases[] = {
      {"equal", Checked{v("1.2.0"), std::nullopt, NothingNewer{}}, pin,
       "Dasko is up to date (1.2.0).", std::nullopt},
      {"pre-release of the pin", Checked{v("1.2.0-rc.1"), std::nullopt, NothingNewer{}}, pin,
       "Dasko is up to date (1.2.0-rc.1).", std::nullopt},
      {"past the pin", Checked{v("1.2.1"), std::nullopt, NothingNewer{}}, pin,
       "Dasko 1.2.1 is newer than this korvo was tested with (1.2.0). If something looks wrong, "
       "update korvo.",
       std::nullopt},
      {"build metadata only", Checked{v("1.2.0+b5"), std::nullopt, NothingNewer{}}, pin,
       "Dasko is up to date (1.2.0+b5).", std::nullopt},
      {"unreadable pin", Checked{v("1.2.1"), std::nullopt, NothingNewer{}}, std::nullopt,
       "Dasko is up to date (1.2.1).", std::nullopt},
      {"unknown installed", Checked{std::nullopt, std::nullopt, NothingNewer{}}, pin,
       "Dasko is up to date (unknown).", std::nullopt},
      {"available", Checked{v("1.2.0"), std::nullopt, Available{v("1.3.0")}}, pin,
       "Dasko 1.3.0 is available (installed 1.2.0).", v("1.3.0")},
      {"available, unknown installed", Checked{std::nullopt, std::nullopt, Available{v("1.3.0")}},
       pin, "Dasko 1.3.0 is available (installed unknown).", v("1.3.0")},
      {"needs a newer korvo", Checked{v("1.2.0"), "2.0.0", NothingNewer{}}, pin,
       "Dasko is up to date for this korvo (1.2.0). Dasko 2.0.0 comes with a korvo update.",
       std::nullopt},
      {"check failed", Checked{v("1.2.0"), std::nullopt, CheckFailed{"timed out"}}, pin,
       "could not check Dasko: timed out", v("9.9.9")},
      {"installed", JustInstalled{v("0.14.3"), "/h/.local/bin/dasko"}, pin,
       "Installed Dasko 0.14.3 at /h/.local/bin/dasko. Restart the daemon to load it.",
       std::nullopt},
      {"status", StatusText{"checking…"}, pin, "checking…", v("9.9.9")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    DaemonStatus status;
    // Both flags start set so that the last expectation proves each outcome clears them, even the
    // plain text "checking…".
    status.checking_installed = status.checking_latest = true;
    status.latest = v("9.9.9");  // what an earlier check found
    apply_version_check(status, c.check, c.pinned);
    EXPECT_EQ(status.line, c.line);
    EXPECT_EQ(status.latest, c.latest);
    EXPECT_FALSE(status.checking_installed || status.checking_latest);
  }
}

}  // namespace
}  // namespace korvo::gui
