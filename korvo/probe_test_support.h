// korvo/probe_test_support.h — what the probes' tests share: a probe's output captured with its
// result, a wait for a condition, the fake daemon's log lines that hold a text, short windows and
// targets, and the request API probe's script. Compiled once in probe_test_support.cpp and
// probe_uhp_script.cpp.
//   const Captured c = capture([&](std::FILE* out) { return run_session_probe(kWork, out, kQuick); });
#pragma once

#include <chrono>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/probe.h"
#include "testing/fake_daemon_fixture.h"

namespace korvo::probe::probe_testing {

struct Captured {
  std::expected<void, cli::Failure> result;
  std::string out;
  std::string error() const { return result ? std::string() : result.error().display(); }
};

// What `run` wrote to its stream, and what it returned.
Captured capture(const std::function<std::expected<void, cli::Failure>(std::FILE*)>& run);

// Whether `done` holds within ten seconds.
bool eventually(const std::function<bool()>& done);

// The lines of the fake daemon's log that contain `part`.
std::vector<std::string> log_lines_with(const korvo_testing::FakeDaemonFixture& fake,
                                        std::string_view part);

// Shorter windows than the program's, long enough on a loaded machine for every scripted step.
inline constexpr ProbeTimes kQuick{.attach_window = std::chrono::milliseconds(1500),
                                   .workspaces_window = std::chrono::milliseconds(1500),
                                   .feed_window = std::chrono::milliseconds(1500),
                                   .machine_wait = std::chrono::milliseconds(3000)};

korvo_client::ConnectTarget session_target(std::string name);
korvo_client::ConnectTarget socket_target(std::filesystem::path path);

// The session "work".
extern const korvo_client::ConnectTarget kWork;

// The fake daemon's script for the request API's probe: an inventory of panes 3 and 7, and, when
// `frames`, one frame of pane 7 whose text carries styling that the rows leave out.
std::string uhp_script(bool frames);

}  // namespace korvo::probe::probe_testing
