// korvo_agent/watch/stderr_file_test_support.cpp — standard error redirected to a file and read
// back.
#include "korvo_agent/watch/stderr_file_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "korvo_p2p/p2p_test_support.h"

namespace korvo_agent::watch::testing_support {

using namespace std::chrono_literals;
using korvo_p2p::kGenerous;

// Swaps what descriptor 2 points to for the object's lifetime: the constructor keeps a duplicate
// of the original and the destructor puts it back, while text() and wait_lines() read the file as
// other threads write.
StderrFile::StderrFile() {
  std::fflush(stderr);
  saved_ = ::dup(STDERR_FILENO);
  file_ = ::open((dir_.path() / "stderr").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ::dup2(file_, STDERR_FILENO);
}

StderrFile::~StderrFile() {
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  ::close(file_);
}

std::string StderrFile::text() const {
  std::string out;
  char buffer[4096];
  for (off_t at = 0;;) {
    // After dup2, descriptor 2 shares its file offset with file_; pread leaves that offset alone,
    // where read would move the place of the next write.
    const ssize_t n = ::pread(file_, buffer, sizeof buffer, at);
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

std::string StderrFile::wait_lines(std::size_t count) const {
  const auto until = std::chrono::steady_clock::now() + kGenerous;
  std::string got = text();
  // Only line feeds count, so an unfinished last line is still waited for.
  while (static_cast<std::size_t>(std::count(got.begin(), got.end(), '\n')) < count &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(5ms);
    got = text();
  }
  return got;
}

}  // namespace korvo_agent::watch::testing_support
