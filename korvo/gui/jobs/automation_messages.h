// korvo/gui/jobs/automation_messages.h — what the automations topic carries: the snapshot and the
// run / pause / enable outcomes (snapshot_messages.h), and the detail of one automation with the
// id it was asked for, so that a late answer for another selection can be told apart.
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/mission.h"

namespace korvo::gui::jobs {

// A refresh's snapshot, tagged with the page generation it was started under.
struct AutomationsSnapshot {
  std::uint64_t generation = 0;
  Outcome<korvo_client::mission::MissionSnapshot> snapshot;
};
struct AutomationDetailReply {
  std::string id;
  Outcome<korvo_client::mission::AutomationDetail> detail;  // or the daemon's error text
};

}  // namespace korvo::gui::jobs
