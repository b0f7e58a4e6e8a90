// korvo/gui/jobs/task_messages.h — the messages of the tasks topic.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/control_agents.h"

namespace korvo::gui::jobs {

struct TaskRows {
  Outcome<korvo_client::control::TaskSummary> rows;
  std::string endpoint{};  // whose list it is, by endpoint key; the starter fills it in
};
struct FolderPatterns {
  Outcome<std::vector<std::string>> patterns;
  // What was listed, so that an answer for an earlier target is dropped; the starter fills it in.
  std::optional<std::string> machine{};  // none: this computer
  std::string folder{};
};

}  // namespace korvo::gui::jobs
