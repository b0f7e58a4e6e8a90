// tools/jobs/message_text.h — what `korvo-jobs` prints for each topic message a job answers: the
// outcome's text, or "error: " and the reason.
#pragma once

#include <string>

#include "korvo/gui/jobs/topic_names.h"

namespace korvo::tools::jobs {

std::string pane_text(const korvo::gui::jobs::PaneMessage& m);
std::string tasks_text(const korvo::gui::jobs::TasksMessage& m);
std::string overview_text(const korvo::gui::jobs::OverviewMessage& m);
std::string changes_text(const korvo::gui::jobs::ChangesMessage& m);
std::string history_text(const korvo::gui::jobs::HistoryMessage& m);
std::string ports_text(const korvo::gui::jobs::PortsMessage& m);

}  // namespace korvo::tools::jobs
