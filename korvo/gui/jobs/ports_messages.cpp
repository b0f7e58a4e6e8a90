// korvo/gui/jobs/ports_messages.cpp — the Ports topic's job starter and channel opener, compiled
// once.
#include "korvo/gui/jobs/ports_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::PortsMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::PortsMessage);
