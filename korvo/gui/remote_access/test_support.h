// korvo/gui/remote_access/test_support.h — what the control's tests drive it with: a clock that
// moves only when the test says, a stand-in `korvo-agent` (KORVO_AGENT_BIN) that logs its
// arguments and sleeps or fails as scripted, and a scripted admin socket on
// $KORVO_HOME/agent/agent.sock that logs every request.
//   ManualClock clock;  clock.step(std::chrono::seconds(2));  // one pass of the poll
//   StandInAgent agent;  agent.script("install", {.fail = "Error: no systemd"});
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "korvo/gui/remote_access/clock.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo_testing {
class JsonLineServer;
}  // namespace korvo_testing

namespace korvo::gui::remote_access::test_support {

// Waits until `done` holds, checking every few milliseconds; false after `timeout`.
bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));

class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::uint64_t unix_start = 1'700'000'000);
  std::chrono::steady_clock::time_point now() const override;
  std::uint64_t unix_seconds() const override;
  bool sleep_for(std::chrono::milliseconds duration, std::stop_token stop) override;

  void advance(std::chrono::milliseconds by);
  // Waits until `n` threads sleep on this clock with their deadline still ahead.
  bool wait_sleepers(std::size_t n = 1, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
  // Once `n` threads sleep, moves the clock by `by` and waits until they sleep again: each that
  // was due has made one pass.
  bool step(std::chrono::milliseconds by, std::size_t n = 1);

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable_any moved_;
  std::chrono::milliseconds elapsed_{0};                 // guarded by mu_
  std::multiset<std::chrono::milliseconds> deadlines_;  // guarded by mu_: of the sleepers
  const std::chrono::steady_clock::time_point origin_ = std::chrono::steady_clock::now();
  const std::uint64_t unix_start_;
};

// A `korvo-agent` in a fresh folder, named by KORVO_AGENT_BIN, with KORVO_HOME in that folder.
class StandInAgent {
 public:
  struct Script {
    int seconds = 0;   // how long the verb takes
    std::string fail;  // written to standard error with exit status 1 when not empty
  };

  StandInAgent();
  const std::filesystem::path& home() const { return home_; }
  // What `korvo-agent service <verb>` does from now on.
  void script(const std::string& verb, const Script& script);
  // Each run's arguments ("service install"), in order.
  std::vector<std::string> calls() const;

 private:
  korvo_testing::TempDir dir_;
  std::filesystem::path home_ = dir_.path() / "home";
  korvo_testing::ScopedEnv env_;
};

// The connector's admin socket: answers "status" with the status set (an error reply while there
// is none, which reads as a connector that does not answer), "new_code" with the code set, once
// `release_codes` lets it, and everything else with {"type":"ok","removed":true}.
class AgentSocket {
 public:
  explicit AgentSocket(const std::filesystem::path& korvo_home);
  ~AgentSocket();

  // A status reply's JSON text, or nothing.
  void set_status(std::optional<std::string> reply);
  void set_code(std::string reply);
  // Holds new_code replies until release_codes.
  void hold_codes();
  void release_codes();
  std::vector<std::string> requests() const;
  // How many requests have `type`.
  std::size_t count(std::string_view type) const;

 private:
  struct Script;
  std::shared_ptr<Script> script_;
  std::unique_ptr<korvo_testing::JsonLineServer> server_;
};

// A status reply: up, endpoint "e1", with restart_needed as given.
std::string status_reply(bool restart_needed = false);

}  // namespace korvo::gui::remote_access::test_support
