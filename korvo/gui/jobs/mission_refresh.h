// korvo/gui/jobs/mission_refresh.h — mission control's periodic reads: the picture of every
// workspace with the question each blocked agent waits on, and the configured budget. They block:
// worker threads only.
//   start_job(topics.mission.tx, [t = std::move(target), g = page.generation] {
//     return refresh_mission_job(t, g, false); });
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// The question in the last lines of a blocked agent's screen: the first line holding a letter or
// a digit, from that character on, cut to 160 code points; none when no line holds one.
std::optional<std::string> question_of(std::string_view screen);

// With `ask_refresh`, "mission.refresh" first (its failure ends the job); then the snapshot of
// all workspaces and, for each row whose state is "blocked" and that has a pane, its last 8
// lines for the question (a failed read leaves that agent without one). Without a target:
// "Could not reach the daemon". The reply carries `generation`.
MissionMessage refresh_mission_job(ControlTarget target, std::uint64_t generation,
                                   bool ask_refresh);

// The configured budget; none without a target or when the request fails.
MissionMessage mission_budget_job(ControlTarget target);

}  // namespace korvo::gui::jobs
