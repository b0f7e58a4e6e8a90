// korvo/probe_test_support.cpp — the output capture and helpers of the probes' tests.
#include "korvo/probe_test_support.h"

#include <cstdlib>
#include <thread>

namespace korvo::probe::probe_testing {

// The member `out` starts empty in the braces and is filled only after `run` has returned, so
// `run` must not keep the stream for later use.
Captured capture(const std::function<std::expected<void, cli::Failure>(std::FILE*)>& run) {
  char* buffer = nullptr;
  std::size_t length = 0;
  std::FILE* out = ::open_memstream(&buffer, &length);
  Captured captured{run(out), {}};
  // open_memstream promises a current `buffer` and `length` only after a flush or a close, so the
  // copy below must follow this line. The buffer outlives the stream and is freed by hand.
  std::fclose(out);
  captured.out.assign(buffer, length);
  std::free(buffer);
  return captured;
}

bool eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition is asked before the clock, so one that already holds returns true without a
  // sleep, and it is asked again after each sleep.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

std::vector<std::string> log_lines_with(const korvo_testing::FakeDaemonFixture& fake,
                                        std::string_view part) {
  std::vector<std::string> out;
  for (auto& line : fake.log_lines()) {
    if (line.find(part) != std::string::npos) out.push_back(line);
  }
  return out;
}

korvo_client::ConnectTarget session_target(std::string name) {
  korvo_client::ConnectTarget target;
  target.session = std::move(name);
  return target;
}

korvo_client::ConnectTarget socket_target(std::filesystem::path path) {
  korvo_client::ConnectTarget target;
  target.socket = std::move(path);
  return target;
}

const korvo_client::ConnectTarget kWork = session_target("work");

}  // namespace korvo::probe::probe_testing
