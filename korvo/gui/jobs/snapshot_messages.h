// korvo/gui/jobs/snapshot_messages.h — what the mission topic carries beside the action outcomes:
// the refreshed picture with the questions blocked agents wait on, tagged with the generation its
// starter passed, and the configured budget. The GitHub topic's messages are the account's
// (korvo/gui/github/account_port.h).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/mission.h"

namespace korvo::gui::jobs {

struct MissionPicture {
  korvo_client::mission::MissionSnapshot snapshot;
  std::map<std::string, std::string> questions;  // pane id → the question, at most 160 characters
};

struct MissionRefreshed {
  std::uint64_t generation = 0;
  Outcome<MissionPicture> picture;  // or the first failed request's text
};

struct MissionBudget {
  std::optional<double> budget;  // none also when the daemon could not say
};

}  // namespace korvo::gui::jobs
