#include "korvo/gui/jobs/topics.h"

#include "korvo/gui/jobs/automation_messages.h"
#include "korvo/gui/jobs/changes_messages.h"
#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/daemon_messages.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/history_messages.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/mission_messages.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/pane_messages.h"
#include "korvo/gui/jobs/ports_messages.h"
#include "korvo/gui/jobs/snapshot_messages.h"
#include "korvo/gui/jobs/task_messages.h"
#include "korvo/gui/jobs/workspace_messages.h"

namespace korvo::gui::jobs {

TopicChannels TopicChannels::open() { return TopicChannels(); }

TopicChannels::TopicChannels()
    : panes(decltype(panes)::open()),
      workspace_start(decltype(workspace_start)::open()),
      connection(decltype(connection)::open()),
      session_commands(decltype(session_commands)::open()),
      files(decltype(files)::open()),
      changes(decltype(changes)::open()),
      tasks(decltype(tasks)::open()),
      mission(decltype(mission)::open()),
      automations(decltype(automations)::open()),
      overview(decltype(overview)::open()),
      index(decltype(index)::open()),
      history(decltype(history)::open()),
      ports(decltype(ports)::open()),
      github(decltype(github)::open()),
      themes(decltype(themes)::open()),
      machines(decltype(machines)::open()),
      daemon(decltype(daemon)::open()) {}

TopicChannels::TopicChannels(TopicChannels&&) noexcept = default;
TopicChannels& TopicChannels::operator=(TopicChannels&&) noexcept = default;
TopicChannels::~TopicChannels() = default;

}  // namespace korvo::gui::jobs
