// korvo/gui/jobs/snapshot_messages.h — the snapshot that the mission, automations and daemon
// topics carry beside their action outcomes: the daemon's reply as it came. The GitHub topic's
// messages are the account's (korvo/gui/github/account_port.h).
#pragma once

#include "korvo/gui/github/account_port.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/json.h"

namespace korvo::gui::jobs {

struct Snapshot {
  Outcome<korvo_client::Json> value;
};

}  // namespace korvo::gui::jobs
