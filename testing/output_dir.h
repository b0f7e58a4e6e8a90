// testing/output_dir.h — where a test writes what it draws for a person to look at (a page as a
// PNG), kept after the test: test_output/ in the build folder when ctest runs it
// (KORVO_TEST_BIN_DIR), else in the system's temporary folder; never the folder it started in.
//   image.save(QString::fromStdString((korvo_testing::output_dir() / "page.png").string()));
#pragma once

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace korvo_testing {

// The folder, created when missing.
inline std::filesystem::path output_dir() {
  const char* build = std::getenv("KORVO_TEST_BIN_DIR");
  const std::filesystem::path dir =
      (build && *build ? std::filesystem::path(build) : std::filesystem::temp_directory_path()) /
      "test_output";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

}  // namespace korvo_testing
