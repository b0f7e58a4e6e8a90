// korvo/gui/jobs/snapshot_messages.cpp — the job starters of the snapshot topics (mission,
// automations and daemon share one message type) and of the GitHub topic, compiled once.
#include "korvo/gui/jobs/snapshot_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"
#include "korvo/gui/jobs/mission_messages.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::MissionMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::DaemonMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::GithubMessage);
