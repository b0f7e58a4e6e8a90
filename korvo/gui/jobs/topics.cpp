#include "korvo/gui/jobs/topics.h"

namespace korvo::gui::jobs {

TopicChannels TopicChannels::open() {
  return TopicChannels{
      Topic<PaneMessage>::open(),        Topic<WorkspaceStartMessage>::open(),
      Topic<ConnectionMessage>::open(),  Topic<SessionCommandMessage>::open(),
      Topic<FilesMessage>::open(),       Topic<ChangesMessage>::open(),
      Topic<TasksMessage>::open(),       Topic<MissionMessage>::open(),
      Topic<AutomationsMessage>::open(), Topic<OverviewMessage>::open(),
      Topic<IndexMessage>::open(),       Topic<HistoryMessage>::open(),
      Topic<PortsMessage>::open(),       Topic<GithubMessage>::open(),
      Topic<ThemesMessage>::open(),      Topic<MachinesMessage>::open(),
      Topic<DaemonMessage>::open(),
  };
}

}  // namespace korvo::gui::jobs
