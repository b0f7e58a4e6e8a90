// korvo/gui/jobs/overview_messages.cpp — the overview and index topics' job starters and channel
// openers, compiled once.
#include "korvo/gui/jobs/overview_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::OverviewMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::OverviewMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::IndexMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::IndexMessage);
