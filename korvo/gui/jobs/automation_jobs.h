// korvo/gui/jobs/automation_jobs.h — the automations page's jobs: one automation's detail, a run
// now, and a pause or enable. They block: worker threads only. Without a control target each
// reports "Could not reach the daemon" and calls nothing.
//   start_job(topics.automations.tx, [t = std::move(target), id] { return
//   load_automation_detail(t, id); });
#pragma once

#include <cstdint>
#include <string>

#include "korvo/gui/jobs/job_target.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// "automation.get" with its history and preview; the reply names `id`.
AutomationsMessage load_automation_detail(ControlTarget target, std::string id);
// `mission.snapshot` of all workspaces, for the page's list; tagged with `generation`.
AutomationsMessage automations_snapshot_job(ControlTarget target, std::uint64_t generation);
// "automation.run": "Run requested for {name}", or the daemon's error text.
AutomationsMessage run_automation_job(ControlTarget target, std::string id, std::string name);
// "automation.enable" / "automation.disable": "Enabled {name}" / "Paused {name}", or the error.
AutomationsMessage set_automation_enabled_job(ControlTarget target, std::string id,
                                              std::string name, bool enable);

}  // namespace korvo::gui::jobs
