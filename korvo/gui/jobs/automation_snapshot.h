// korvo/gui/jobs/automation_snapshot.h — the automations page's periodic read: the snapshot of
// all workspaces, tagged with the generation of the refresh that asked. Blocks: worker threads
// only.
//   start_job(topics.automations.tx, [t = std::move(target), g = page.generation] {
//     return automation_snapshot_job(t, g); });
#pragma once

#include <cstdint>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// "mission.snapshot" of all workspaces, or its error text ("Could not reach the daemon" without a
// target).
AutomationsMessage automation_snapshot_job(ControlTarget target, std::uint64_t generation);

}  // namespace korvo::gui::jobs
