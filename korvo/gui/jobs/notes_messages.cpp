// korvo/gui/jobs/notes_messages.cpp — the notes topic's job starter and channel opener, compiled
// once.
#include "korvo/gui/jobs/notes_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::NotesMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::NotesMessage);
