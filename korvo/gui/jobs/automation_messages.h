// korvo/gui/jobs/automation_messages.h — what the automations topic carries: the snapshot and the
// run / pause / enable outcomes, and the detail of one automation with the
// id it was asked for, so that a late answer for another selection can be told apart.
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/mission.h"

namespace korvo::gui::jobs {

// The automations snapshot of the refresh whose generation the starter passed.
struct AutomationSnapshot {
  std::uint64_t generation = 0;
  Outcome<korvo_client::mission::MissionSnapshot> snapshot;  // or the daemon's error text
};

struct AutomationDetailReply {
  std::string id;
  Outcome<korvo_client::mission::AutomationDetail> detail;  // or the daemon's error text
};

}  // namespace korvo::gui::jobs
