// Tests of the identity key file and the device ID it gives.
#include "korvo_client/tolka/node/identity.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "testing/temp_dir.h"

namespace korvo_client::tolka::node {
namespace {

using korvo_testing::file_mode;
using korvo_testing::read_file;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// Computes the ID straight from the bytes on disk, so the tests can compare what device_id returns
// with the key file itself. A file of the wrong length gives a text that no 64-digit ID can equal.
// The tests cover a first start, unusable key files and several threads starting at once.
std::string id_of_file(const std::filesystem::path& file) {
  const std::string bytes = read_file(file);
  korvo_p2p::SecretKey::Seed seed{};
  if (bytes.size() != seed.size()) return "a file of " + std::to_string(bytes.size()) + " bytes";
  std::copy(bytes.begin(), bytes.end(), seed.begin());
  return korvo_p2p::SecretKey::from_seed(seed).public_id().to_string();
}

TEST(DeviceId, AMissingFolderGetsAnOwnerOnlyKeyAndTheSameIdEveryTime) {
  TempDir tmp;
  // Neither "home" nor "tolka" exists yet, so the missing ancestor has to be made too.
  const auto dir = tmp.path() / "home" / "tolka";
  auto id = device_id(dir);
  ASSERT_TRUE(id.has_value()) << id.error().message();
  EXPECT_EQ(file_mode(dir), 0700);
  const auto file = dir / "identity.key";
  EXPECT_EQ(read_file(file).size(), 32u);
  EXPECT_EQ(file_mode(file), 0600);
  EXPECT_EQ(id->size(), 64u);
  EXPECT_EQ(id->find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(*id, id_of_file(file));
  // The second call must read the stored key; a newly generated one would give another ID.
  EXPECT_EQ(device_id(dir), *id);
  auto key = load_or_create_key(file);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->public_id().to_string(), *id);
  // Only the key is left in the folder: the creation's temporary file is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(DeviceId, AKeyFileOfAnotherLengthIsRefusedAndLeftAsItIs) {
  TempDir tmp;
  // An empty file must not pass for a missing one, and 31 and 33 are the lengths next to the right
  // one.
  for (std::size_t size : {0, 31, 33, 4096}) {
    SCOPED_TRACE(size);
    const auto dir = tmp.path() / std::to_string(size);
    const auto file = dir / "identity.key";
    const std::string content(size, 'k');
    write_file(file, content);
    auto id = device_id(dir);
    ASSERT_FALSE(id.has_value());
    EXPECT_EQ(id.error(), StartError::key(file.string() + " is not 32 bytes"));
    EXPECT_EQ(id.error().message(),
              "could not use the identity key: " + file.string() + " is not 32 bytes");
    // The refused file must not be overwritten with a new key.
    EXPECT_EQ(read_file(file), content);
  }
}

TEST(DeviceId, AFolderInPlaceOfTheKeyFileGivesTheSystemsText) {
  TempDir tmp;
  // A folder at the key's path has to come back as an error, not as a missing file that could be
  // created.
  std::filesystem::create_directories(tmp.path() / "identity.key");
  auto id = device_id(tmp.path());
  ASSERT_FALSE(id.has_value());
  EXPECT_EQ(id.error().message(), "could not use the identity key: Is a directory (os error 21)");
}

TEST(DeviceId, ThreadsStartingTogetherAgreeOnTheWinnersKey) {
  TempDir tmp;
  // Each round uses a new folder, so the threads race to create the key ten times, not once.
  for (int round = 0; round < 10; ++round) {
    const auto dir = tmp.path() / std::to_string(round);
    // Sized before the threads start: each thread writes only its own element, so no lock is
    // needed.
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < ids.size(); ++t) {
      threads.emplace_back([&, t] {
        auto id = device_id(dir);
        // A failure stores its text, which then shows up as a mismatch in the comparison below.
        ids[t] = id ? *id : id.error().message();
      });
    }
    for (auto& t : threads) t.join();
    // Read after all the joins, when the winner's file is in place.
    const std::string on_disk = id_of_file(dir / "identity.key");
    for (const auto& id : ids) EXPECT_EQ(id, on_disk) << round;
  }
}

// Covers the relay and endpoint texts; the text for the key is checked in the tests above.
TEST(StartError, DisplayTexts) {
  EXPECT_EQ(StartError::relay("nope").message(), "invalid relay `nope`");
  EXPECT_EQ(StartError::endpoint("bind failed").message(),
            "could not start the chat endpoint: bind failed");
}

}  // namespace
}  // namespace korvo_client::tolka::node
