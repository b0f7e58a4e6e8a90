/*
 * Keeps a process-wide set of the agent notifications that were posted and connects it to the
 * status trackers. Posting an event adds its identifier, and withdrawing one removes it. A
 * tracker's reset clears its own status table and also takes the blocked identifiers out of the
 * shared set, so that the caller can withdraw them. The set has no lock, so these calls belong on
 * the UI thread.
 */
#include "korvo/gui/window/shell/agent_notice_record.h"

#include <fmt/format.h>

#include <set>
#include <utility>
#include <vector>

#include "korvo/gui/window/shell/ports.h"

namespace korvo::gui {
namespace {

constexpr std::string_view kBlockedPrefix = "korvo-blocked-";

// The notifications of agent events this process posted and has not withdrawn. UI thread only.
std::set<std::string, std::less<>>& delivered_agent_notices() {
  // Built on first use and kept until the process ends, so windows that come and go share the same
  // record.
  static std::set<std::string, std::less<>> delivered;
  return delivered;
}

// Removes the identifiers that begin with the blocked prefix and returns them; others stay. With
// "korvo-blocked-a" and "other" in the set, the first call returns "korvo-blocked-a" and a second
// returns nothing.
std::vector<std::string> take_delivered_blocked() {
  auto& delivered = delivered_agent_notices();
  std::vector<std::string> ids;
  for (auto it = delivered.begin(); it != delivered.end();) {
    if (std::string_view(*it).starts_with(kBlockedPrefix)) {
      ids.push_back(*it);
      // The identifier was copied out just above, since erasing destroys the string. erase returns
      // the next element, so the loop must not step forward as well.
      it = delivered.erase(it);
    } else {
      ++it;
    }
  }
  return ids;
}

class NoticeTracker final : public AgentStatusTracker {
 public:
  std::vector<AgentStatusEvent> track(std::string_view endpoint,
                                      std::span<const korvo_client::control::AgentInfo> agents,
                                      std::chrono::steady_clock::time_point now) override {
    return table_.track(endpoint, agents, now);
  }
  std::optional<std::chrono::steady_clock::time_point> agent_status_since(
      std::string_view endpoint, std::string_view agent) const override {
    return table_.agent_status_since(endpoint, agent);
  }
  // The table belongs to this tracker but the set is shared, so the result can include notices
  // posted for another tracker's agents. Nothing is withdrawn here; the identifiers are forgotten,
  // and the caller has to use the returned list.
  std::vector<std::string> reset() override {
    table_.reset();
    return take_delivered_blocked();
  }

 private:
  AgentStatusTable table_;
};

class NoticeTrackers final : public AgentStatusTrackers {
 public:
  std::unique_ptr<AgentStatusTracker> make() override { return std::make_unique<NoticeTracker>(); }
};

}  // namespace

std::shared_ptr<AgentStatusTrackers> notice_trackers() {
  return std::make_shared<NoticeTrackers>();
}

std::string agent_waiting_message(std::string_view display_name) {
  return fmt::format("{} is waiting on you", display_name);
}

void notify_agent_event(Notifications& notifications, const AgentStatusEvent& event) {
  notifications.post(NotificationRequest{
      .identifier = event.notification_id,
      .title = event.label,
      .body = agent_waiting_message(event.display_name),
      .target_scope = event.endpoint,
      .target_id = event.agent,
  });
  // The same identifier that was posted, which is what lets a later withdrawal find it. Posting it
  // again leaves a single entry.
  delivered_agent_notices().insert(event.notification_id);
}

bool withdraw_agent_notice(Notifications& notifications, const std::string& notification_id) {
  auto& delivered = delivered_agent_notices();
  const auto found = delivered.find(notification_id);
  // An identifier that was never posted, or was already taken back or handed out by a reset, does
  // not reach the notification service.
  if (found == delivered.end()) return false;
  delivered.erase(found);
  notifications.withdraw(notification_id);
  return true;
}

}  // namespace korvo::gui
