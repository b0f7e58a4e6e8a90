// korvo/gui/jobs/snapshot_messages.cpp — the job starters of the mission, daemon and GitHub
// topics and the channel openers of the mission and GitHub ones, compiled once.
#include "korvo/gui/jobs/snapshot_messages.h"

#include "korvo/gui/jobs/internal/start_job.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/mission_messages.h"

KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::MissionMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::MissionMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::DaemonMessage);
KORVO_JOBS_START_JOB_FOR(korvo::gui::jobs::GithubMessage);
KORVO_JOBS_OPEN_TOPIC_FOR(korvo::gui::jobs::GithubMessage);
