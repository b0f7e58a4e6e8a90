// korvo/gui/jobs/topics.h — the main window's seventeen topic channels in one record that the
// window owns. The record names the messages only (topic_names.h): it is built, moved and
// dropped in topics.cpp, so holding it costs a file none of the messages' members. A file that
// posts or drains a topic includes that topic's messages header as well.
//   auto channels = TopicChannels::open();
//   start_job(channels.tasks.tx, [] { return TasksMessage(ActionOutcome{false, "added"}); });
#pragma once

#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

struct TopicChannels {
  Topic<PaneMessage> panes;
  Topic<WorkspaceStartMessage> workspace_start;
  Topic<ConnectionMessage> connection;
  Topic<SessionCommandMessage> session_commands;
  Topic<FilesMessage> files;
  Topic<ChangesMessage> changes;
  Topic<TasksMessage> tasks;
  Topic<MissionMessage> mission;
  Topic<AutomationsMessage> automations;
  Topic<OverviewMessage> overview;
  Topic<IndexMessage> index;
  Topic<HistoryMessage> history;
  Topic<PortsMessage> ports;
  Topic<GithubMessage> github;
  Topic<ThemesMessage> themes;
  Topic<MachinesMessage> machines;
  Topic<DaemonMessage> daemon;

  // Every topic with a fresh channel.
  static TopicChannels open();

  TopicChannels(TopicChannels&&) noexcept;
  TopicChannels& operator=(TopicChannels&&) noexcept;
  ~TopicChannels();

 private:
  TopicChannels();
};

}  // namespace korvo::gui::jobs
