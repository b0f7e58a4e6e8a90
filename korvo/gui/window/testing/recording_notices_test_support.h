// korvo/gui/window/testing/recording_notices_test_support.h — a recorder for the notifications a
// window posts and withdraws, its badge changes, and the agent status trackers it makes: every
// window's tracker reports into the one table here. Compiled once, in
// recording_notices_test_support.cpp; AttachFixture gives it to the shell as those ports.
//   EXPECT_EQ(f.notices->posted.size(), 1u);  EXPECT_EQ(f.notices->bumps, 1);
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/agent_status_table.h"
#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui::testing {

class RecordingNotices final : public Notifications,
                               public AgentStatusTrackers,
                               public AgentStatusTracker {
 public:
  ~RecordingNotices() override;
  bool available() override;
  void set_badge(std::uint32_t count) override;
  void bump_badge() override;
  void clear_badge() override;
  void withdraw(const std::string& id) override;
  void post(NotificationRequest request) override;
  std::optional<NotificationTarget> take_notification_target(const std::string&) override;
  void set_response_handler(std::function<void(const std::string&)>) override;
  std::unique_ptr<AgentStatusTracker> make() override;
  std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                      std::span<const korvo_client::control::AgentInfo> agents,
                                      std::chrono::steady_clock::time_point now) override;
  std::optional<std::chrono::steady_clock::time_point> agent_status_since(
      std::string_view endpoint, std::string_view agent) const override;
  std::vector<std::string> reset() override;
  AgentStatusTable table;  // the statuses every window's tracker keeps
  int bumps = 0;
  int clears = 0;
  int resets = 0;
  std::vector<std::string> withdrawn;
  std::vector<std::string> delivered;  // what a reset reports as shown
  std::vector<NotificationRequest> posted;
  std::vector<std::uint32_t> badges;  // each set_badge, in order
};

}  // namespace korvo::gui::testing
