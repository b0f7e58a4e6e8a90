// korvo/gui/updater/dasko_install_test.cpp — where the daemon goes (package managers' folders, the
// remote store, the home folder), archives unpacked with tar (a binary in a sub-folder, a link,
// a file that is not gzip), the pinned release installed from the loopback server, a download
// that fails its digest, and installs of one process that run at once.
#include "korvo/gui/updater/dasko_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "korvo/gui/updater/dasko_release.h"
#include "korvo/gui/updater/dasko_test_release.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/test_http_server.h"
#include "korvo/gui/updater/test_release.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;

// The "install failed: " at the front is not in the text that daemon_install_path writes; it shows
// up in message(), which is what the tests compare.
std::string managed_by(std::string_view manager) {
  return "install failed: this dasko is managed by " + std::string(manager) +
         "; update it with that package manager";
}

// What an install leaves beside the binary: unpacking folders and staged copies.
std::vector<std::string> leftovers(const fs::path& folder) {
  std::vector<std::string> found;
  std::error_code ec;
  // With an error code passed in, a folder that cannot be opened yields no entries instead of an
  // exception, so it counts as having no leftovers.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    // These prefixes repeat the names built in make_unpack_folder and place_binary. If a name
    // changes there and not here, the list stays empty and the checks on leftovers pass without
    // checking anything.
    if (name.starts_with(".korvo-dasko-") || name.starts_with(".dasko.new-")) {
      found.push_back(name);
    }
  }
  return found;
}

// Looks only at the entries directly in `temp`. This iterator throws when the folder is missing,
// so the fixture has to create it first.
int leftover_downloads(const fs::path& temp) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(temp)) {
    count += entry.path().filename().string().starts_with("korvo-update-") ? 1 : 0;
  }
  return count;
}

// The package managers' markers match anywhere in the resolved path, so their folders can be
// imitated under a temporary root: "<root>/opt/homebrew/bin/dasko" contains "/opt/homebrew/". The
// /usr rule looks at the start of the path and cannot be imitated that way, hence the rows with
// real /usr paths.
TEST(DaemonInstallPath, RefusesPackageManagersAndSkipsTheRemoteStore) {
  TempDir dir;
  // With the root already resolved, the two links made below are the only ones that can make a
  // found path differ from its resolved one.
  const fs::path root = fs::canonical(dir.path());
  const fs::path empty_path = root / "no-programs";
  fs::create_directories(empty_path);
  for (const char* daemon : {"u/.nix-profile/bin/dasko", "nix/store/abc-dasko/bin/dasko",
                             "home/linuxbrew/.linuxbrew/bin/dasko", "opt/homebrew/bin/dasko",
                             "usr/local/Cellar/dasko/0.14.2/bin/dasko", "u/.cargo/bin/dasko",
                             "dasko/remote/x86_64/dasko", "bin/dasko"}) {
    write_stand_in(root / daemon, "true");
  }
  // The link's own path holds no marker, so only resolving it reveals the .nix-profile folder
  // behind it.
  fs::create_symlink(root / "u/.nix-profile/bin/dasko", root / "nix-link");
  // This link resolves to a path without a marker. The link itself is then the expected result,
  // not its target, because the install path is returned as found.
  fs::create_symlink(root / "bin/dasko", root / "own-link");

  const std::string home = (root / "h").string();
  const std::string home_daemon = (root / "h/.local/bin/dasko").string();
  // The two /usr rows name files meant to be absent: fs::canonical fails on them and the path as
  // found is matched instead. "/usr/lib/..." is then refused, while "/usr/local/lib/..." comes
  // back unchanged. The remote store row matches no package manager but is skipped as a daemon, so
  // it ends at the home folder.
  const struct {
    const char* label;
    std::optional<std::string> bin;   // DASKO_BIN; none: searched on an empty PATH
    // An unset HOME and an empty one are separate rows because the code tests for each, and both
    // must give the same error.
    std::optional<std::string> home;  // HOME
    std::string result;               // the path, or the error
  } kCases[] = {
      {".nix-profile", (root / "u/.nix-profile/bin/dasko").string(), home, managed_by("Nix")},
      {"a link into .nix-profile", (root / "nix-link").string(), home, managed_by("Nix")},
      {"/nix/store/", (root / "nix/store/abc-dasko/bin/dasko").string(), home, managed_by("Nix")},
      {"/home/linuxbrew/", (root / "home/linuxbrew/.linuxbrew/bin/dasko").string(), home,
       managed_by("Homebrew")},
      {"/opt/homebrew/", (root / "opt/homebrew/bin/dasko").string(), home, managed_by("Homebrew")},
      {"/usr/local/Cellar/", (root / "usr/local/Cellar/dasko/0.14.2/bin/dasko").string(), home,
       managed_by("Homebrew")},
      {"~/.cargo/bin", (root / "u/.cargo/bin/dasko").string(), home, managed_by("Cargo")},
      {"under /usr/", "/usr/lib/korvo-test-absent/dasko", home,
       managed_by("the system package manager")},
      {"under /usr/local/", "/usr/local/lib/korvo-test-absent/dasko", home,
       "/usr/local/lib/korvo-test-absent/dasko"},
      {"only in the remote store", (root / "dasko/remote/x86_64/dasko").string(), home,
       home_daemon},
      {"a daemon of its own", (root / "bin/dasko").string(), home, (root / "bin/dasko").string()},
      {"a link, kept as found", (root / "own-link").string(), home, (root / "own-link").string()},
      {"no daemon", std::nullopt, home, home_daemon},
      {"no daemon and HOME empty", std::nullopt, "", "install failed: HOME is not set"},
      {"no daemon and no HOME", std::nullopt, std::nullopt, "install failed: HOME is not set"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Every row sets all three variables, so no row depends on the one before it or on a daemon
    // installed on the machine running the test.
    ScopedEnv env({{"DASKO_BIN", c.bin}, {"HOME", c.home}, {"PATH", empty_path.string()}});
    const auto path = daemon_install_path();
    EXPECT_EQ(path ? path->string() : path.error().message(), c.result);
  }
}

// Starts each test with an old binary in place and its bytes and time recorded, then calls
// install_daemon_archive directly on archives packed here, without any download.
class DaskoArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_stand_in(install_path_, "echo 'dasko v0.14.2'");
    // An old time stamp: a replaced binary cannot keep it by chance.
    fs::last_write_time(install_path_, fs::file_time_type::clock::now() - std::chrono::hours(48));
    old_bytes_ = read_file(install_path_);
    // Read back after being set, not computed, so that rounding by the file system cannot upset
    // the exact comparison later.
    old_time_ = fs::last_write_time(install_path_);
  }

  // `tar -czf` of `members` of `src_`, which the test fills first.
  fs::path pack(const std::string& name, const std::vector<std::string>& members) {
    // `members` are plain tar arguments, so "-C" works in them: {"-C", "top", "dasko"} stores
    // `dasko` at the top level, while {"-C", "sub", "sub"} stores `sub/dasko`.
    auto archive = tar_gz(src_, members, dir_.path() / name);
    EXPECT_TRUE(archive) << archive.error();
    return dir_.path() / name;
  }

  // The time is compared as well as the bytes, since replacing the binary with an identical one
  // would leave the bytes equal.
  void expect_old_binary_kept() {
    EXPECT_EQ(read_file(install_path_), old_bytes_);
    EXPECT_EQ(fs::last_write_time(install_path_), old_time_);
    EXPECT_EQ(leftovers(install_path_.parent_path()), std::vector<std::string>{});
  }

  // Must stay ahead of the paths below: members are initialised in the order of declaration, and
  // both paths are built from it.
  TempDir dir_;
  const fs::path src_ = dir_.path() / "src";
  const fs::path install_path_ = dir_.path() / "bin" / "dasko";
  std::string old_bytes_;
  fs::file_time_type old_time_;
};

TEST_F(DaskoArchiveTest, PlacesTheTopLevelBinaryAndRefusesAnythingElse) {
  write_stand_in(src_ / "top" / "dasko", "echo 'dasko v0.14.3'");
  write_stand_in(src_ / "sub" / "sub" / "dasko", "echo 'dasko v0.14.3'");
  fs::create_directories(src_ / "link");
  // The target is named because following the link would normally lead to a regular file. Only
  // lstat, which looks at the link itself, makes the install refuse it.
  fs::create_symlink("/bin/sh", src_ / "link" / "dasko");
  // Here lstat succeeds, and it is the check for a regular file that refuses the folder.
  fs::create_directories(src_ / "folder" / "dasko");
  korvo_testing::write_file(dir_.path() / "plain.tar.gz", "not an archive\n");

  const std::string kNoDasko = "install failed: archive did not contain `dasko`";
  const struct {
    const char* label;
    fs::path archive;
    std::string error_start;
  } kCases[] = {
      {"in a sub-folder", pack("sub.tar.gz", {"-C", "sub", "sub"}), kNoDasko},
      {"a link to /bin/sh", pack("link.tar.gz", {"-C", "link", "dasko"}), kNoDasko},
      {"a folder", pack("folder.tar.gz", {"-C", "folder", "dasko"}), kNoDasko},
      {"not gzip", dir_.path() / "plain.tar.gz",
       "install failed: tar extract failed: gzip: stdin: not in gzip format"},
      {"missing", dir_.path() / "absent.tar.gz", "install failed: tar extract failed: tar"},
  };
  // All rows share one install path, so each refusal must leave the old binary untouched for the
  // next row's check to hold.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const auto placed = install_daemon_archive(c.archive, install_path_);
    ASSERT_FALSE(placed);
    const std::string message = placed.error().message();
    EXPECT_TRUE(message.starts_with(c.error_start)) << message;
    // tar's complaint, trimmed.
    EXPECT_FALSE(message.ends_with("\n")) << message;
    expect_old_binary_kept();
  }
  // The relative path "dasko" has an empty parent, which is refused before a folder is made or tar
  // is run.
  EXPECT_EQ(
      install_daemon_archive(pack("top.tar.gz", {"-C", "top", "dasko"}), "dasko").error().message(),
      "install failed: install path has no parent");

  ASSERT_TRUE(install_daemon_archive(pack("good.tar.gz", {"-C", "top", "dasko"}), install_path_));
  EXPECT_EQ(read_file(install_path_), read_file(src_ / "top" / "dasko"));
  // The mode comes from the fchmod on the staged copy, which is created as 0600, and not from the
  // mode stored in the archive.
  EXPECT_EQ(korvo_testing::file_mode(install_path_), 0755);
  EXPECT_EQ(leftovers(install_path_.parent_path()), std::vector<std::string>{});

  // A missing folder is made.
  const fs::path deeper = dir_.path() / "new" / "bin" / "dasko";
  // Using good.tar.gz a second time also shows that installing from an archive does not remove it.
  ASSERT_TRUE(install_daemon_archive(dir_.path() / "good.tar.gz", deeper));
  EXPECT_EQ(read_file(deeper), read_file(src_ / "top" / "dasko"));
}

// The staged copy's name carries only the process id: two installs at once must take turns.
TEST_F(DaskoArchiveTest, InstallsOfOneProcessTakeTurns) {
  write_stand_in(src_ / "a" / "dasko", "echo 'dasko v1.0.0'");
  write_stand_in(src_ / "b" / "dasko", "echo 'dasko v2.0.0'");
  const fs::path archives[] = {pack("a.tar.gz", {"-C", "a", "dasko"}),
                               pack("b.tar.gz", {"-C", "b", "dasko"})};
  // One list for each thread, so the threads can add to them without a lock.
  std::vector<std::string> failures[2];
  {
    // The inner block matters: a jthread joins when it is destroyed, so both threads have finished
    // before the lists and the binary are read.
    std::vector<std::jthread> threads;
    for (int t = 0; t < 2; ++t) {
      // `t` is copied because the loop goes on changing it; the rest is captured by reference and
      // outlives the threads.
      threads.emplace_back([&, t] {
        // Without the lock, one thread could unlink the staged file that the other is about to
        // rename, and that rename would fail. Thirty installs in all give such an overlap many
        // chances.
        for (int i = 0; i < 15; ++i) {
          if (auto placed = install_daemon_archive(archives[t], install_path_); !placed) {
            failures[t].push_back(placed.error().message());
          }
        }
      });
    }
  }
  EXPECT_EQ(failures[0], std::vector<std::string>{});
  EXPECT_EQ(failures[1], std::vector<std::string>{});
  // Which thread installs last is not fixed, so either binary is right, but it must be a whole
  // one.
  const std::string now = read_file(install_path_);
  EXPECT_TRUE(now == read_file(src_ / "a" / "dasko") || now == read_file(src_ / "b" / "dasko"));
  EXPECT_EQ(leftovers(install_path_.parent_path()), std::vector<std::string>{});
}

// The pinned release from the loopback server, installed into the home folder.
class DaskoInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp_);
    fs::create_directories(programs_);
    server_.serve(std::string(kTestDaskoAsset), archive_bytes_);
  }

  Release pinned() {
    // The result has two layers: an error, or an optional that is empty when nothing newer exists.
    // Either case fails the test here and returns an empty Release, so that nothing empty is
    // dereferenced.
    auto found = is_newer(daemon_engine_config(daemon_version()));
    EXPECT_TRUE(found && *found) << (found ? "not newer" : found.error().message());
    return found && *found ? **found : Release{};
  }

  TempDir dir_;
  const fs::path temp_ = dir_.path() / "tmp";
  const fs::path programs_ = dir_.path() / "programs";  // PATH: tar, and no daemon
  const fs::path home_ = dir_.path() / "h";
  const fs::path installed_ = home_ / ".local" / "bin" / "dasko";
  const std::string archive_bytes_ = read_file(test_dasko_archive());
  TestHttpServer server_;
  // Declared last because its values use the folders and the server's address, which must exist by
  // then.
  ScopedEnv env_{{"no_proxy", "*"},
                 {"TMPDIR", temp_.string()},
                 {"HOME", home_.string()},
                 {"DASKO_BIN", std::nullopt},
                 {"PATH", programs_.string() + ":/usr/bin:/bin"},
                 {"DASKO_UPDATE_RELEASE_BASE", server_.url("")}};
};

TEST_F(DaskoInstallTest, InstallsThePinnedReleaseIntoTheHomeFolder) {
  ASSERT_FALSE(archive_bytes_.empty());
  const Release release = pinned();
  const auto path = install_daemon(daemon_engine_config(std::nullopt), release);
  ASSERT_TRUE(path) << path.error().message();
  EXPECT_EQ(*path, installed_);
  EXPECT_EQ(read_file(installed_), read_file(test_dasko_release() / "dasko"));
  EXPECT_EQ(korvo_testing::file_mode(installed_), 0755);
  // Comparing the whole list shows that the archive was fetched exactly once and that finding the
  // release asked the server for nothing.
  EXPECT_EQ(server_.requested(), std::vector<std::string>{std::string(kTestDaskoAsset)});
  EXPECT_EQ(leftovers(installed_.parent_path()), std::vector<std::string>{});
  EXPECT_EQ(leftover_downloads(temp_), 0);
  // The installed daemon is the pinned version: nothing more to install.
  const auto again = is_newer(daemon_engine_config(daemon_version()));
  ASSERT_TRUE(again) << again.error().message();
  // The check itself succeeded above; this looks at the optional inside it, which must be empty.
  EXPECT_FALSE(*again);

  // A configured download folder keeps the archive.
  EngineConfig keep = daemon_engine_config(std::nullopt);
  // Neither level of this folder exists yet, so install_daemon has to create both. It removes only
  // a default folder that it made itself, so the archive stays here.
  keep.download_folder = dir_.path() / "downloads" / "dasko";
  ASSERT_TRUE(install_daemon(keep, release));
  EXPECT_EQ(read_file(*keep.download_folder / release.asset.name), archive_bytes_);
}

TEST_F(DaskoInstallTest, FailuresLeaveTheInstalledBinaryAlone) {
  // Has to be in place before pinned() asks for the daemon's version, so that the release is
  // judged against an installed 0.14.2.
  write_stand_in(installed_, "echo 'dasko v0.14.2'");
  fs::last_write_time(installed_, fs::file_time_type::clock::now() - std::chrono::hours(48));
  const std::string old_bytes = read_file(installed_);
  const auto old_time = fs::last_write_time(installed_);
  const Release release = pinned();

  Release wrong = release;
  // Has the length of a real SHA-256 in hex, 32 bytes at two digits each, so only its value is
  // wrong.
  wrong.asset.sha256 = std::string(64, 'f');
  Release missing = release;
  missing.asset.url = server_.url("/v0.14.3/none.tar.gz");
  Release no_digest = release;
  no_digest.asset.sha256.reset();
  const struct {
    const char* label;
    Release release;
    std::string error;
  } kCases[] = {
      {"a wrong digest", wrong,
       "checksum mismatch: expected " + std::string(64, 'f') + ", got " + *release.asset.sha256},
      {"no archive", missing, "http error: HTTP status 404"},
      {"no digest", no_digest,
       "verification policy not satisfied: policy requires a SHA-256 checksum, but the release "
       "publishes none"},
  };
  // A caller's configuration that does not ask for the digest still gets it checked.
  EngineConfig lax = daemon_engine_config(daemon_version());
  lax.require_sha256 = false;
  // The rows stop at different steps: "no archive" in the download, the other two in the
  // verification. The "no digest" row depends on install_daemon setting require_sha256 in its own
  // copy of the configuration.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    const auto path = install_daemon(lax, c.release);
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error().message(), c.error);
    EXPECT_EQ(read_file(installed_), old_bytes);
    EXPECT_EQ(fs::last_write_time(installed_), old_time);
    EXPECT_EQ(leftovers(installed_.parent_path()), std::vector<std::string>{});
    EXPECT_EQ(leftover_downloads(temp_), 0);
  }
}

TEST_F(DaskoInstallTest, ARefusalComesBeforeAnyRequest) {
  const Release release = pinned();
  // Set only after pinned() has run, and it covers the fixture's HOME. With DASKO_BIN unset too,
  // the install path then has nowhere to fall back to.
  ScopedEnv no_home({{"HOME", ""}});
  const auto path = install_daemon(daemon_engine_config(std::nullopt), release);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error().message(), "install failed: HOME is not set");
  EXPECT_EQ(server_.requested(), std::vector<std::string>{});
  // The install path is settled before the default download folder is made, so a refusal has
  // nothing to tidy up.
  EXPECT_EQ(leftover_downloads(temp_), 0);
}

}  // namespace
}  // namespace korvo::gui::updater
