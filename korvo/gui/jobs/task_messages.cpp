// korvo/gui/jobs/task_messages.cpp — the tasks topic's job starter, compiled once.
#include "korvo/gui/jobs/task_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::TasksMessage);
