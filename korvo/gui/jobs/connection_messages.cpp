// korvo/gui/jobs/connection_messages.cpp — the connection and session-command topics' job starters
// and channel openers, compiled once.
#include "korvo/gui/jobs/connection_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::ConnectionMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::ConnectionMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::SessionCommandMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::SessionCommandMessage);
