#include "korvo_client/internal/path_lookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testing/temp_dir.h"

namespace korvo_client::internal {
namespace {

TEST(FindInSearchPath, SkipsEmptyAndRelativeFolders) {
  korvo_testing::TempDir dir;
  korvo_testing::write_file(dir.path() / "bin" / "tool", "");  // execute bit not needed
  std::filesystem::create_directories(dir.path() / "dironly" / "tool");
  const std::string bin = (dir.path() / "bin").string();
  const std::string dironly = (dir.path() / "dironly").string();

  // A relative entry that would find the file from the current folder must not.
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  EXPECT_EQ(find_in_search_path("tool", ":bin:./bin:."), std::nullopt);
  EXPECT_EQ(find_in_search_path("tool", "bin:" + dironly + "::" + bin),
            std::filesystem::path(bin) / "tool");
  EXPECT_EQ(find_in_search_path("bin/tool", dir.path().string()), std::nullopt);
  EXPECT_EQ(find_in_search_path("", bin), std::nullopt);
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace korvo_client::internal
