// testing/fake_tolka/running_fake_tolka.h — the `fake-tolka` program started by a test, with its
// standard input and output on pipes; killed when the test ends without finish().
//   RunningFakeTolka fake({"--log", log.string()});
//   const std::string ticket = fake.line();
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace korvo_testing::fake_tolka {

class RunningFakeTolka {
 public:
  // Starts FAKE_TOLKA_PATH with `args`; a failure to start fails the test.
  explicit RunningFakeTolka(const std::vector<std::string>& args);
  RunningFakeTolka(const RunningFakeTolka&) = delete;
  RunningFakeTolka& operator=(const RunningFakeTolka&) = delete;
  ~RunningFakeTolka();

  // The next line of its output, without the line feed; "" at the end.
  std::string line();

  // Closes its input and waits for its exit status.
  int finish();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  FILE* output_ = nullptr;
  bool waited_ = false;
};

}  // namespace korvo_testing::fake_tolka
