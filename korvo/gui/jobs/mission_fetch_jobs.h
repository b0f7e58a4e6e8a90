// korvo/gui/jobs/mission_fetch_jobs.h — mission control's poll jobs: the snapshot fetch (with the
// question each blocked agent waits on, read from its screen) and the budget read. Both block:
// worker threads only.
//   start_job(topics.mission.tx, [t, g] { return mission_fetch_job(t, g, true); });
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/mission_messages.h"

namespace korvo::gui::jobs {

// The longest question kept, in characters.
inline constexpr std::size_t kQuestionChars = 160;

// The question on a blocked agent's screen: the first line, from the top, that holds a letter or
// digit (Unicode ones count), from that character on, trimmed, at most 160 characters. None when
// no line has one (an empty screen, or only box-drawing).
std::optional<std::string> blocked_question(std::string_view screen);

// With `refresh`, `mission.refresh` first (its failure fails the fetch and nothing more is
// asked); then `mission.snapshot` of all workspaces; then the last 8 lines of every blocked agent
// in a pane, whose question goes into the prompts (a failed read only leaves it out). Without a
// target: "Could not reach the daemon". Tagged with `generation`.
MissionMessage mission_fetch_job(ControlTarget target, std::uint64_t generation, bool refresh);

// `config.get`'s `mission_budget`; any failure, or no target, gives none.
MissionMessage mission_budget_job(ControlTarget target);

}  // namespace korvo::gui::jobs
