// korvo/gui/jobs/mission_messages.h — the messages of the mission topic: a fetch's snapshot with
// the questions its blocked agents wait on, tagged with the page generation it was started
// under; the budget read once per machine; and the row actions' outcomes (ActionOutcome).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/mission.h"

namespace korvo::gui::jobs {

struct MissionFetch {
  korvo_client::mission::MissionSnapshot snapshot;
  std::map<std::string, std::string> prompts;  // pane id → the question its agent waits on
};
struct MissionFetched {
  std::uint64_t generation = 0;  // the page's when the fetch started; another one is stale
  Outcome<MissionFetch> fetch;
};
struct MissionBudgetRead {
  std::optional<double> budget;  // none when the daemon has none or the read failed
  std::optional<std::string> machine{};  // whose budget (none: this computer); the window
                                         // stamps it
};

}  // namespace korvo::gui::jobs
