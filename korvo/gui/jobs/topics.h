// korvo/gui/jobs/topics.h — the main window's eighteen topic channels in one record that the
// window owns. The record names the messages only (topic_names.h): it is built, moved and
// dropped in topics.cpp and its groups' files, so holding it costs a file none of the messages'
// members. A file that posts or drains a topic includes that topic's messages header as well.
//   auto channels = TopicChannels::open();
//   start_job(channels.tasks.tx, [] { return TasksMessage(ActionOutcome{false, "added"}); });
#pragma once

#include "korvo/gui/jobs/topic.h"
#include "korvo/gui/jobs/topic_names.h"

namespace korvo::gui::jobs {

// The record's topics in four groups, each built, moved and dropped in a file of its own
// (topics_<group>.cpp). Each channel is opened with open_topic, whose queue of messages (and so
// the message variants' destructors) is compiled beside the topic's messages header: in one file
// the eighteen variants cost seconds. The window reaches each topic as a member of
// TopicChannels and never names a group.
struct SessionTopics {
  Topic<PaneMessage> panes;
  Topic<WorkspaceStartMessage> workspace_start;
  Topic<ConnectionMessage> connection;
  Topic<SessionCommandMessage> session_commands;

 protected:
  SessionTopics();
  SessionTopics(SessionTopics&&) noexcept;
  SessionTopics& operator=(SessionTopics&&) noexcept;
  ~SessionTopics();
};

// The tabs beside a session: its files, changes, history and ports.
struct TabTopics {
  Topic<FilesMessage> files;
  Topic<ChangesMessage> changes;
  Topic<HistoryMessage> history;
  Topic<PortsMessage> ports;

 protected:
  TabTopics();
  TabTopics(TabTopics&&) noexcept;
  TabTopics& operator=(TabTopics&&) noexcept;
  ~TabTopics();
};

// The pages of their own: tasks, mission control, automations, the overview and the index; and
// the Markdown notes' sends.
struct PageTopics {
  Topic<TasksMessage> tasks;
  Topic<MissionMessage> mission;
  Topic<AutomationsMessage> automations;
  Topic<OverviewMessage> overview;
  Topic<IndexMessage> index;
  Topic<NotesMessage> notes;

 protected:
  PageTopics();
  PageTopics(PageTopics&&) noexcept;
  PageTopics& operator=(PageTopics&&) noexcept;
  ~PageTopics();
};

// The account, the look, the machines and the daemon.
struct SettingsTopics {
  Topic<GithubMessage> github;
  Topic<ThemesMessage> themes;
  Topic<MachinesMessage> machines;
  Topic<DaemonMessage> daemon;

 protected:
  SettingsTopics();
  SettingsTopics(SettingsTopics&&) noexcept;
  SettingsTopics& operator=(SettingsTopics&&) noexcept;
  ~SettingsTopics();
};

struct TopicChannels : SessionTopics, TabTopics, PageTopics, SettingsTopics {
  // Every topic with a fresh channel.
  static TopicChannels open();

  TopicChannels(TopicChannels&&) noexcept;
  TopicChannels& operator=(TopicChannels&&) noexcept;
  ~TopicChannels();

 private:
  TopicChannels();
};

}  // namespace korvo::gui::jobs
