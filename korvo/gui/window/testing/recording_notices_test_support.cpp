/*
 * Plays the notification port, the tracker factory and the tracker at once, keeping what it is
 * told in public counters and lists. The trackers it makes hold no state of their own: their calls
 * come back to the recorder and reach its one status table, so statuses seen through one window
 * are known to the others.
 */
#include "korvo/gui/window/testing/recording_notices_test_support.h"

namespace korvo::gui::testing {

namespace {

// Each window's tracker reports into the one recorder.
struct SharedTracker final : AgentStatusTracker {
  explicit SharedTracker(RecordingNotices& r) : recorder(r) {}
  std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                      std::span<const korvo_client::control::AgentInfo> agents,
                                      std::chrono::steady_clock::time_point now) override {
    return recorder.track(endpoint, agents, now);
  }
  std::optional<std::chrono::steady_clock::time_point> agent_status_since(
      std::string_view endpoint, std::string_view agent) const override {
    return recorder.agent_status_since(endpoint, agent);
  }
  std::vector<std::string> reset() override { return recorder.reset(); }
  // Not owned: the recorder has to outlive the trackers it made.
  RecordingNotices& recorder;
};

}  // namespace

RecordingNotices::~RecordingNotices() = default;
bool RecordingNotices::available() { return true; }
void RecordingNotices::set_badge(std::uint32_t count) { badges.push_back(count); }
void RecordingNotices::bump_badge() { ++bumps; }
void RecordingNotices::clear_badge() { ++clears; }
void RecordingNotices::withdraw(const std::string& id) { withdrawn.push_back(id); }
void RecordingNotices::post(NotificationRequest request) { posted.push_back(std::move(request)); }
// No notification is ever answered here: there is no target to take, and the response handler
// below is dropped.
std::optional<NotificationTarget> RecordingNotices::take_notification_target(const std::string&) {
  return std::nullopt;
}
void RecordingNotices::set_response_handler(std::function<void(const std::string&)>) {}
// The caller becomes the owner of what it gets, so it receives a small forwarder; handing out the
// recorder itself would let a window delete it.
std::unique_ptr<AgentStatusTracker> RecordingNotices::make() {
  return std::make_unique<SharedTracker>(*this);
}
std::vector<AgentStatusEvent> RecordingNotices::track(
    std::string_view endpoint, std::span<const korvo_client::control::AgentInfo> agents,
    std::chrono::steady_clock::time_point now) {
  return table.track(endpoint, agents, now);
}
std::optional<std::chrono::steady_clock::time_point> RecordingNotices::agent_status_since(
    std::string_view endpoint, std::string_view agent) const {
  return table.agent_status_since(endpoint, agent);
}
// The ids returned are those the test put in `delivered`, not something taken from the table. The
// list is not emptied, so a second reset reports the same ids again.
std::vector<std::string> RecordingNotices::reset() {
  ++resets;
  table.reset();
  return delivered;
}

}  // namespace korvo::gui::testing
