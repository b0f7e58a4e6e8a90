// testing/fake_dasko/live/live_test_support.h — what the live daemon's tests share: the daemon
// on a fresh demo home, served on its two sockets inside the test's process, with /bin/sh in its
// panes and the demo's stand-in agent reporting through the real fake-dasko's request proxy.
//   LiveDaemon daemon;
//   ASSERT_TRUE(daemon.error().empty()) << daemon.error();
//   auto client = ControlClient::connect(daemon.api_path());
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "testing/fake_dasko/event_log.h"
#include "testing/fake_dasko/live/demo_home.h"
#include "testing/fake_dasko/live/live_server.h"
#include "testing/temp_dir.h"

namespace korvo_testing::fake_dasko::live {

inline constexpr std::string_view kSession = "work";

class LiveDaemon {
 public:
  LiveDaemon();
  // Stops the servers before the home they run in goes.
  ~LiveDaemon();

  // Empty once the daemon serves; else why it does not.
  const std::string& error() const { return error_; }
  const DemoHome& demo() const { return demo_; }
  std::filesystem::path api_path() const { return session_dir_ / "dasko.sock"; }
  std::filesystem::path client_path() const { return session_dir_ / "dasko-client.sock"; }
  std::string log_text() const;

 private:
  TempDir dir_;
  DemoHome demo_;
  std::filesystem::path session_dir_;
  std::optional<EventLog> log_;
  std::string error_;
  std::unique_ptr<LiveServers> servers_;
};

// Whether `condition` holds within eight seconds.
bool eventually(const std::function<bool()>& condition);

}  // namespace korvo_testing::fake_dasko::live
