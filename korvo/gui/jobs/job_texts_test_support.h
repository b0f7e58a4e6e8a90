// korvo/gui/jobs/job_texts_test_support.h — what a pane or tasks job's message says, as the job
// tests compare it: its notice or text, after "error: " for a failure.
#pragma once

#include <string>
#include <variant>

#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/task_messages.h"

namespace korvo::gui::jobs::test_support {

inline std::string text_of(const PaneMessage& m) {
  const auto& o = std::get<PaneOutcome>(m);
  return o.error ? "error: " + *o.error : o.notice.value_or("");
}

inline std::string text_of(const TasksMessage& m) {
  const auto& o = std::get<ActionOutcome>(m);
  return (o.error ? "error: " : "") + o.text;
}

}  // namespace korvo::gui::jobs::test_support
