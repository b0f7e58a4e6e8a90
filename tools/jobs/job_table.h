// tools/jobs/job_table.h — the jobs `korvo-jobs` knows, by name: how many words each takes and
// how it runs them. Each topic's jobs are added by a file of their own, so that no file compiles
// every topic's messages.
//   JobTable table;
//   add_pane_jobs(table);
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/job_target.h"

namespace korvo::tools::jobs {

using Args = std::vector<std::string>;

// A job: how many words it takes at least and at most, and its run. The run answers the text
// to print, or none when its words do not read.
struct Job {
  std::size_t min_args, max_args;
  std::function<std::optional<std::string>(korvo::gui::jobs::ControlTarget, const Args&)> run;
};

using JobTable = std::map<std::string, Job, std::less<>>;

// The pane, workspace, worktree, task and agent jobs.
void add_pane_jobs(JobTable& table);
// The changes, notes and history jobs.
void add_changes_jobs(JobTable& table);
// The ports jobs.
void add_ports_jobs(JobTable& table);

}  // namespace korvo::tools::jobs
