// korvo/gui/jobs/snapshot_messages.h — the snapshot that the mission, automations, GitHub and
// daemon topics carry beside their action outcomes: the daemon's reply as it came; and the
// GitHub repository list.
#pragma once

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/json.h"

namespace korvo::gui::jobs {

struct Snapshot {
  Outcome<korvo_client::Json> value;
};

// The GitHub page's repository list as the account reported it, with the flag it was asked with.
struct GithubRepos {
  Outcome<korvo_client::Json> repos;
  bool flag = false;
};

}  // namespace korvo::gui::jobs
