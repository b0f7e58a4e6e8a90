// korvo/gui/jobs/topics.h — the main window's topic channels: one unbounded multi-producer channel
// per topic, sender and receiver side by side in one record that the window owns. Jobs post one
// message (a few post a short series) on their topic with post(), which wakes the windows; the
// window's tick drains each receiver.
// Failures travel as display texts, never as codes.
//   auto channels = TopicChannels::open();
//   spawn_job([tx = channels.tasks.tx] { tx.try_send(add_task_job(...)); });
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/jobs/spawn.h"
#include "korvo_client/agents.h"
#include "korvo_client/arrival.h"
#include "korvo_client/channel.h"
#include "korvo_client/connection.h"
#include "korvo_client/control_agents.h"
#include "korvo_client/control_layout.h"
#include "korvo_client/files_tree.h"
#include "korvo_client/folders.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "korvo_client/read.h"
#include "korvo_client/walk.h"
#include "korvo_index/transcript_read.h"

namespace korvo::gui::jobs {

// A result, or the text that says why there is none.
template <class T>
using Outcome = std::expected<T, std::string>;

// --- Pane and workspace commands -------------------------------------------------------------
struct PaneOutcome {
  std::optional<std::string> error;
  std::optional<std::string> notice;
  std::optional<std::string> name;  // the affected name (a new alias or workspace name)
};
struct WorktreeListOutcome {
  Outcome<std::vector<korvo_client::control::WorktreeInfo>> worktrees;
  std::string resolved_path;  // the captured path, resolved against the listed worktrees
};
using PaneMessage = std::variant<PaneOutcome, WorktreeListOutcome>;

// --- Workspace start --------------------------------------------------------------------------
struct OpenWorkspaceOutcome {
  std::optional<std::string> error;
};
struct CreateWorktreeOutcome {
  std::optional<std::string> error;
};
struct NewTabOutcome {
  std::optional<std::string> error;
};
struct AgentStartOutcome {
  std::optional<std::string> error;
};
struct FolderRows {
  Outcome<korvo_client::folders::FolderListing> rows;
};
using WorkspaceStartMessage = std::variant<OpenWorkspaceOutcome, CreateWorktreeOutcome,
                                           NewTabOutcome, AgentStartOutcome, FolderRows>;

// --- Session connection and commands ----------------------------------------------------------
struct Connected {
  korvo_client::Connection connection;
  std::optional<korvo_client::machines::MachineInfo> machine;  // none: this computer
};
struct ConnectFailed {
  std::string text;
  bool daemon_missing = false;  // "no Dasko server at …" and no daemon binary was found
};
struct MachineConnectFailed {
  std::string text;
  std::string machine;
};
using ConnectionMessage = std::variant<Connected, ConnectFailed, MachineConnectFailed>;

struct SessionStopped {
  std::string session;
  bool deleted = false;
};
struct SessionCommandFailed {
  std::string text;
  std::string session;
  bool deleted = false;
};
struct SessionServerStarted {
  Outcome<std::string> session;
};
using SessionCommandMessage =
    std::variant<SessionStopped, SessionCommandFailed, SessionServerStarted>;

// --- Files tab -------------------------------------------------------------------------------
struct FilesOpenOutcome {
  std::optional<std::string> error;
};
struct Document {
  std::optional<std::string> stamp;  // none when it could not be read
  Outcome<korvo_client::read::TextFile> text;
};
struct Stamp {
  Outcome<std::string> stamp;
};
// The terminal click a path lookup came from: the window's machine (none: this computer), the
// cell and the click's modifier bits. For a path that is no file the click goes to the daemon.
struct PaneClick {
  std::optional<std::string> machine;
  std::uint16_t col = 0, row = 0;
  std::uint8_t modifiers = 0;
};
struct PathToOpen {
  std::string path;
  bool is_file = false;
  bool flag = false;  // passed through from the starter
  std::optional<PaneClick> click;  // set by the terminal's link opener
};
struct UploadDone {
  std::vector<Outcome<std::string>> uploaded;  // per picked file: the new path or the failure
};
struct DownloadDone {
  std::optional<std::string> error;
};
struct EntryOperation {
  enum class Kind { Created, Renamed, Deleted, Failed };
  Kind kind = Kind::Failed;
  std::string text;  // the new path, or the failure
};
struct Saved {
  Outcome<std::string> stamp;  // the new stamp, or why saving failed
};
struct TextRead {
  Outcome<korvo_client::read::TextFile> text;
};
struct FileListing {
  Outcome<korvo_client::walk::FileList> files;
};
struct RefreshRows {
  Outcome<korvo_client::files::FilesTree> rows;
};
using FilesMessage =
    std::variant<FilesOpenOutcome, Document, Stamp, PathToOpen, UploadDone, DownloadDone,
                 EntryOperation, Saved, TextRead, FileListing, RefreshRows>;

// --- Changes, mission and automations (their jobs have topics of their own) -------------------
struct ActionOutcome {
  bool error = false;
  std::string text;
};
struct Snapshot {
  Outcome<korvo_client::Json> value;
};
using ChangesMessage = std::variant<Snapshot, ActionOutcome>;
using MissionMessage = std::variant<Snapshot, ActionOutcome>;
using AutomationsMessage = std::variant<Snapshot, ActionOutcome>;

// --- Tasks -----------------------------------------------------------------------------------
struct TaskRows {
  Outcome<korvo_client::control::TaskSummary> rows;
};
struct FolderPatterns {
  Outcome<std::vector<std::string>> patterns;
};
using TasksMessage = std::variant<ActionOutcome, TaskRows, FolderPatterns>;

// --- Overview and the transcript index --------------------------------------------------------
struct ReplyLookup {
  Outcome<std::string> reply;
};
struct TranscriptLoaded {
  std::string path;
  Outcome<korvo_index::transcript::SessionTranscript> transcript;
};
using OverviewMessage = std::variant<ReplyLookup, ActionOutcome, TranscriptLoaded>;

struct MachineIndexed {
  std::string machine;
  Outcome<std::size_t> sessions;  // sessions written, or why the refresh failed
};
struct IndexFinished {};
using IndexMessage = std::variant<MachineIndexed, IndexFinished, ActionOutcome>;

// --- History, ports, GitHub and the daemon (their jobs have topics of their own) ---------------
using HistoryMessage = std::variant<Snapshot, ActionOutcome>;
using PortsMessage = std::variant<Snapshot, ActionOutcome>;
using GithubMessage = std::variant<Snapshot, ActionOutcome>;
using DaemonMessage = std::variant<Snapshot, ActionOutcome>;

// --- Themes and machines ----------------------------------------------------------------------
struct ThemeList {
  Outcome<korvo_client::control::Appearance> themes;
  bool selected = false;  // the list after a theme was chosen
};
using ThemesMessage = std::variant<ThemeList>;

struct MachineList {
  Outcome<std::vector<korvo_client::machines::MachineInfo>> machines;
  bool refreshed = false;  // states from a refresh rather than the plain list
};
struct MachineHomes {
  std::vector<std::pair<korvo_client::machines::MachineInfo, std::string>> homes;
};
struct AgentModels {
  std::string machine;  // "local" for this computer
  std::vector<korvo_client::agents::AgentConfig> agents;
};
using MachinesMessage = std::variant<MachineList, MachineHomes, AgentModels, ActionOutcome>;

// One topic: the window keeps the receiver and hands clones of the sender to jobs.
template <class M>
struct Topic {
  korvo_client::channel::Sender<M> tx;
  korvo_client::channel::Receiver<M> rx;

  static Topic open() {
    auto [tx, rx] = korvo_client::channel::unbounded<M>();
    return Topic{std::move(tx), std::move(rx)};
  }
};

// The window's seventeen topics.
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

  static TopicChannels open();
};

// Sends without blocking and wakes the windows, whose tick drains the topic; a window that has
// gone (its receiver dropped) loses the message. Every job's message goes through here.
template <class M, class V>
void post(const korvo_client::channel::Sender<M>& tx, V&& message) {
  (void)tx.try_send(M(std::forward<V>(message)));
  korvo_client::arrival::process_wide().signal();
}

// Runs `job` (which returns the topic's message) on its own thread and posts what it returns.
// The error is spawn_job's: the thread was refused and nothing runs.
template <class M, class F>
std::expected<void, std::string> start_job(const korvo_client::channel::Sender<M>& tx, F job) {
  return spawn_job([tx, job = std::move(job)]() mutable { post(tx, job()); });
}

}  // namespace korvo::gui::jobs
