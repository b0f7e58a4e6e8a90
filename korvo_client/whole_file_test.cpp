#include "korvo_client/whole_file.h"

#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace korvo_client {
namespace {

TEST(ReadWholeFile, GivesEveryByteOfAFile) {
  korvo_testing::TempDir dir;
  const std::string bytes = std::string("a\0b\n", 4) + std::string(200'000, 'x');
  std::ofstream(dir.path() / "f", std::ios::binary) << bytes;
  std::ofstream(dir.path() / "empty", std::ios::binary);
  EXPECT_EQ(read_whole_file(dir.path() / "f").value(), bytes);
  EXPECT_EQ(read_whole_file(dir.path() / "empty").value(), "");
}

TEST(ReadWholeFile, FailuresAreValuesWithTheirOsError) {
  korvo_testing::TempDir dir;
  const struct {
    const char* name;
    std::filesystem::path path;
    int os_error;
  } kCases[] = {
      {"missing", dir.path() / "nothing", ENOENT},
      // Opening a folder succeeds and its read(2) fails, as a /proc/<pid>/stat read does once
      // the process is reaped: libstdc++'s filebuf throws there, which once ended a test program
      // from the sshd fixture's destructor.
      {"folder", dir.path(), EISDIR},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto text = read_whole_file(c.path);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().os_error(), c.os_error);
  }
}

}  // namespace
}  // namespace korvo_client
