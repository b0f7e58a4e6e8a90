/*
 * Decides when the reply box looks up its agent again and whether a finished lookup may change
 * what the box shows. repeat_lookup paces the repeats and closes the box, while apply_lookup takes
 * answers that can arrive after the target has changed. Both identify the agent through is_for,
 * which needs pane and endpoint to match.
 */
#include "korvo/gui/overview_reply.h"

#include <algorithm>
#include <utility>

namespace korvo::gui::overview {

void ReplyWait::drop() { *this = ReplyWait{}; }

bool ReplyWait::is_for(std::string_view pane, const std::optional<std::string>& endpoint) const {
  return target && target->pane == pane && target->endpoint == endpoint;
}

bool apply_lookup(ReplyWait& wait, std::string_view pane,
                  const std::optional<std::string>& endpoint,
                  std::expected<ReplyStatus, std::string> answer) {
  // Cleared before the target check, so an answer for a closed box or a former target still ends
  // the pending state.
  wait.lookup_pending = false;
  if (!wait.is_for(pane, endpoint)) return false;
  ReplyStatus& status = wait.target->status;
  ReplyStatus next;
  if (answer) {
    next = std::move(*answer);
  } else if (!status.shows_text()) {
    next = {ReplyStatus::Kind::Failed, std::move(answer.error())};
  } else {
    return false;
  }
  if (next == status) return false;
  status = std::move(next);
  return true;
}

RepeatStep repeat_lookup(ReplyWait& wait, std::span<const ListedAgent> agents, bool app_active,
                         Instant now) {
  if (!wait.target) return RepeatStep::Wait;
  const auto every = app_active ? kLookupEveryActive : kLookupEveryInactive;
  if (wait.lookup_started && now >= *wait.lookup_started && now - *wait.lookup_started < every) {
    return RepeatStep::Wait;
  }
  const bool idle = std::ranges::any_of(agents, [&](const ListedAgent& agent) {
    return wait.is_for(agent.pane, agent.endpoint) && agent.state != kWorkingState;
  });
  if (!idle) {
    wait.drop();
    return RepeatStep::Dropped;
  }
  if (!wait.target->status.shows_text()) wait.target->status = {};
  // Neither lookup_started nor lookup_pending is set here. Until the caller stores a new start
  // time, the following ticks find the lookup due again.
  return RepeatStep::Lookup;
}

}  // namespace korvo::gui::overview
