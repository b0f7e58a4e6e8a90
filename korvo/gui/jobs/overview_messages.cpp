// korvo/gui/jobs/overview_messages.cpp — the overview and index topics' job starters, compiled once.
#include "korvo/gui/jobs/overview_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::OverviewMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::IndexMessage);
