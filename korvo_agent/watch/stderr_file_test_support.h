// korvo_agent/watch/stderr_file_test_support.h — standard error caught in a file for a test's
// length, for lines that threads other than the test's write: unlike GoogleTest's capture it can
// be read while they run. Compiled once in stderr_file_test_support.cpp.
//   StderrFile err;
//   EXPECT_NE(err.wait_lines(1).find("korvo-agent: push"), std::string::npos);
#pragma once

#include <cstddef>
#include <string>

#include "testing/temp_dir.h"

namespace korvo_agent::watch::testing_support {

// Standard error goes to a file while this lives, so that a test can wait for lines that other
// threads write.
class StderrFile {
 public:
  StderrFile();
  StderrFile(const StderrFile&) = delete;
  StderrFile& operator=(const StderrFile&) = delete;
  ~StderrFile();

  // Everything written so far.
  std::string text() const;
  // Everything written once it holds `count` lines, or after kGenerous.
  std::string wait_lines(std::size_t count) const;

 private:
  korvo_testing::TempDir dir_;
  int saved_ = -1;
  int file_ = -1;
};

}  // namespace korvo_agent::watch::testing_support
