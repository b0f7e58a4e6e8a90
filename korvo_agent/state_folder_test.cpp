// Tests of where the agent's files lie, and that the agent makes its state folder owner-only.
#include "korvo_agent/state_folder.h"

#include <gtest/gtest.h>

#include "korvo_agent/atomic_write.h"
#include "korvo_agent/p2p.h"
#include "testing/temp_dir.h"

namespace korvo_agent::p2p {
namespace {

namespace fs = std::filesystem;
using korvo_testing::file_mode;
using korvo_testing::TempDir;

TEST(StateFolder, FilesLieBesideTheIdentityKey) {
  const struct {
    fs::path identity;
    std::string_view name;
    fs::path file;
  } kCases[] = {
      {"/home/ada/.korvo/agent/identity.key", kDevicesFile, "/home/ada/.korvo/agent/devices.json"},
      {"keys/mine.key", kPushFile, "keys/push.json"},
      {"identity.key", kAdminSocket, "agent.sock"},
      {"", kDevicesFile, "devices.json"},
      {"/identity.key", kDevicesFile, "/devices.json"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.identity);
    EXPECT_EQ(state_file(c.identity, c.name), c.file);
  }
}

TEST(StateFolder, AFirstStartCreatesItOwnerOnly) {
  TempDir dir;
  const fs::path identity = dir.path() / "home" / "agent" / "identity.key";
  ASSERT_TRUE(load_or_create_key(identity));
  EXPECT_EQ(file_mode(identity.parent_path()), 0700);

  const fs::path devices = dir.path() / "elsewhere" / "devices.json";
  const std::uint8_t bytes[] = {'{', '}'};
  ASSERT_TRUE(enroll::write_atomically(devices, bytes));
  EXPECT_EQ(file_mode(devices.parent_path()), 0700);
  EXPECT_EQ(file_mode(devices), 0600);
  EXPECT_EQ(korvo_testing::read_file(devices), "{}");
}

}  // namespace
}  // namespace korvo_agent::p2p
