// korvo/gui/jobs/machine_messages.cpp — the themes and machines topics' job starters, compiled once.
#include "korvo/gui/jobs/machine_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::ThemesMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::MachinesMessage);
