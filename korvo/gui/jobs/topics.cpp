#include "korvo/gui/jobs/topics.h"

#include "korvo/gui/jobs/connection_messages.h"
#include "korvo/gui/jobs/files_messages.h"
#include "korvo/gui/jobs/machine_messages.h"
#include "korvo/gui/jobs/overview_messages.h"
#include "korvo/gui/jobs/pane_messages.h"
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

template <class M>
std::expected<void, std::string> start_job(const korvo_client::channel::Sender<M>& tx,
                                           std::type_identity_t<std::function<M()>> job) {
  return spawn_job([tx, job = std::move(job)] { post(tx, job()); });
}

#define KORVO_TOPIC_START_JOB(M)                                     \
  template std::expected<void, std::string> start_job<M>(            \
      const korvo_client::channel::Sender<M>&, std::type_identity_t<std::function<M()>>);
KORVO_TOPIC_START_JOB(PaneMessage)
KORVO_TOPIC_START_JOB(WorkspaceStartMessage)
KORVO_TOPIC_START_JOB(ConnectionMessage)
KORVO_TOPIC_START_JOB(SessionCommandMessage)
KORVO_TOPIC_START_JOB(FilesMessage)
// Changes, mission, automations, history, ports and daemon share one message type.
KORVO_TOPIC_START_JOB(ChangesMessage)
KORVO_TOPIC_START_JOB(GithubMessage)
KORVO_TOPIC_START_JOB(TasksMessage)
KORVO_TOPIC_START_JOB(OverviewMessage)
KORVO_TOPIC_START_JOB(IndexMessage)
KORVO_TOPIC_START_JOB(ThemesMessage)
KORVO_TOPIC_START_JOB(MachinesMessage)
#undef KORVO_TOPIC_START_JOB

}  // namespace korvo::gui::jobs
