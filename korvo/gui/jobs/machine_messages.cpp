// korvo/gui/jobs/machine_messages.cpp — the themes and machines topics' job starters and channel
// openers, compiled once.
#include "korvo/gui/jobs/machine_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::ThemesMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::ThemesMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::MachinesMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::MachinesMessage);
