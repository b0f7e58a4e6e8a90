#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "korvo_client/agent_service.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_client::agent_service {
namespace {

namespace fs = std::filesystem;
using korvo_testing::read_file;
using korvo_testing::ScopedEnv;
using korvo_testing::TempDir;
using korvo_testing::write_file;

unsigned mode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

// A folder under /dev/shm, which is another file system than the temporary folder here.
struct ShmDir {
  fs::path path;
  ShmDir() {
    std::string pattern = "/dev/shm/korvo-test-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~ShmDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

bool same_file_system(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

TEST(AdoptLegacyState, MovesEachOldFileThatHasNoNewOne) {
  const struct {
    const char* what;
    bool old_key, old_devices, new_key, new_devices;
  } kCases[] = {
      {"both old", true, true, false, false},
      {"only the device list", false, true, false, false},
      {"both already new", true, true, true, true},
      {"the key already new", true, true, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir korvo, dasko;
    ScopedEnv env({{"KORVO_HOME", korvo.path().string()}, {"DASKO_HOME", dasko.path().string()}});
    const fs::path old_dir = dasko.path() / "agent", new_dir = korvo.path() / "agent";
    fs::create_directories(old_dir);
    if (c.old_key) write_file(old_dir / "identity.key", "old key");
    if (c.old_devices) write_file(old_dir / "devices.json", "old devices");
    if (c.new_key || c.new_devices) fs::create_directories(new_dir);
    if (c.new_key) write_file(new_dir / "identity.key", "new key");
    if (c.new_devices) write_file(new_dir / "devices.json", "new devices");
    write_file(old_dir / "agent.log", "stays");

    ASSERT_TRUE(adopt_legacy_state());
    const auto expect = [&](const char* name, bool had_old, bool had_new, const char* old_text,
                            const char* new_text) {
      SCOPED_TRACE(name);
      if (had_new) {
        EXPECT_EQ(read_file(new_dir / name), new_text);
        EXPECT_EQ(fs::exists(old_dir / name), had_old);
      } else if (had_old) {
        EXPECT_EQ(read_file(new_dir / name), old_text);
        EXPECT_FALSE(fs::exists(old_dir / name));
      } else {
        EXPECT_FALSE(fs::exists(new_dir / name));
      }
    };
    expect("identity.key", c.old_key, c.new_key, "old key", "new key");
    expect("devices.json", c.old_devices, c.new_devices, "old devices", "new devices");
    EXPECT_EQ(read_file(old_dir / "agent.log"), "stays");
    if (!c.new_key && !c.new_devices) {
      EXPECT_EQ(mode_of(new_dir), 0700u);
    }
  }
}

TEST(AdoptLegacyState, OneFolderForBothMovesNothing) {
  TempDir home;
  ScopedEnv env({{"KORVO_HOME", home.path().string()}, {"DASKO_HOME", home.path().string() + "/"}});
  fs::create_directories(home.path() / "agent");
  write_file(home.path() / "agent" / "identity.key", "key");
  ASSERT_TRUE(adopt_legacy_state());
  EXPECT_EQ(read_file(home.path() / "agent" / "identity.key"), "key");
}

TEST(AdoptLegacyState, CopiesPrivatelyFromAnotherFileSystemAndRemovesTheOldFileAfter) {
  ShmDir dasko;
  TempDir korvo;
  if (dasko.path.empty() || same_file_system(dasko.path, korvo.path())) {
    GTEST_SKIP() << "/dev/shm is not another file system here";
  }
  ScopedEnv env({{"KORVO_HOME", korvo.path().string()}, {"DASKO_HOME", dasko.path.string()}});
  fs::create_directories(dasko.path / "agent");
  write_file(dasko.path / "agent" / "identity.key", "secret key");
  ::chmod((dasko.path / "agent" / "identity.key").c_str(), 0644);
  ASSERT_TRUE(adopt_legacy_state());
  const fs::path moved = korvo.path() / "agent" / "identity.key";
  EXPECT_EQ(read_file(moved), "secret key");
  EXPECT_EQ(mode_of(moved), 0600u);
  EXPECT_FALSE(fs::exists(dasko.path / "agent" / "identity.key"));
}

TEST(AdoptLegacyState, AFailedMoveReportsItAndLeavesNoPartialFile) {
  TempDir korvo, dasko;
  ScopedEnv env({{"KORVO_HOME", korvo.path().string()}, {"DASKO_HOME", dasko.path().string()}});
  fs::create_directories(dasko.path() / "agent");
  write_file(dasko.path() / "agent" / "identity.key", "key");
  // A file where the new folder belongs: the folder cannot be made.
  write_file(korvo.path() / "agent", "in the way");
  EXPECT_FALSE(adopt_legacy_state());
  EXPECT_EQ(read_file(dasko.path() / "agent" / "identity.key"), "key");
  EXPECT_EQ(read_file(korvo.path() / "agent"), "in the way");
}

}  // namespace
}  // namespace korvo_client::agent_service
