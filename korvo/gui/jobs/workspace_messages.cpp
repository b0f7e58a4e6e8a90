// korvo/gui/jobs/workspace_messages.cpp — the workspace-start topic's job starter and channel
// opener, compiled once.
#include "korvo/gui/jobs/workspace_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::WorkspaceStartMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::WorkspaceStartMessage);
