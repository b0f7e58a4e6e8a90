// korvo/gui/jobs/topic_names.h — the names of the window's topic messages, without their members:
// enough to hold a topic's channel (topics.h) or to declare a job. A file that builds, posts or
// reads a message includes the header that defines it (pane_messages.h, files_messages.h, …), so
// a change to one topic recompiles the files of that topic only.
#pragma once

#include <expected>
#include <string>
#include <variant>

namespace korvo::gui::github {
struct AccountProbed;
struct ReposLoaded;
struct SummaryLoaded;
}  // namespace korvo::gui::github

namespace korvo::gui::jobs {

// A result, or the text that says why there is none.
template <class T>
using Outcome = std::expected<T, std::string>;

// How a command ended, as the toast shows it; most topics carry it.
struct ActionOutcome {
  bool error = false;
  std::string text;
};

struct PaneOutcome;
struct WorktreeListOutcome;
struct WorktreeDeleteNotice;
struct OpenWorkspaceOutcome;
struct CreateWorktreeOutcome;
struct NewTabOutcome;
struct AgentStartOutcome;
struct FolderRows;
struct Connected;
struct ConnectFailed;
struct MachineConnectFailed;
struct SessionStopped;
struct SessionCommandFailed;
struct SessionServerStarted;
struct FilesOpenOutcome;
struct Document;
struct Stamp;
struct PathToOpen;
struct UploadDone;
struct DownloadDone;
struct EntryOperation;
struct Saved;
struct PreviewLoaded;
struct IndexCopyLoaded;
struct TextRead;
struct FileListing;
struct RefreshRows;
struct MissionFetched;
struct MissionBudgetRead;
struct AutomationDetailReply;
struct AutomationsSnapshot;
struct DaemonVersion;
struct ReleaseCheck;
struct DaemonInstalled;
struct DaemonUpdated;
struct DaemonCommandDone;
struct TaskRows;
struct FolderPatterns;
struct ReplyLookup;
struct TranscriptLoaded;
struct OverviewRefreshed;
struct MachineIndexed;
struct IndexFinished;
struct ResumeOutcome;
struct ThemeList;
struct MachineList;
struct MachineHomes;
struct AgentModels;
struct ChangeListed;
struct HunksLoaded;
struct TextLoaded;
struct NoteOutcome;
struct StageOutcome;
struct HistoryStatus;
struct CommitShown;
struct Listing;
struct Forwarded;
struct Abandoned;
struct Killed;
struct NotesSent;

using PaneMessage = std::variant<PaneOutcome, WorktreeListOutcome, WorktreeDeleteNotice>;
using WorkspaceStartMessage = std::variant<OpenWorkspaceOutcome, CreateWorktreeOutcome,
                                           NewTabOutcome, AgentStartOutcome, FolderRows>;
using ConnectionMessage = std::variant<Connected, ConnectFailed, MachineConnectFailed>;
using SessionCommandMessage =
    std::variant<SessionStopped, SessionCommandFailed, SessionServerStarted>;
using FilesMessage =
    std::variant<FilesOpenOutcome, Document, Stamp, PathToOpen, UploadDone, DownloadDone,
                 EntryOperation, Saved, TextRead, FileListing, RefreshRows, PreviewLoaded,
                 IndexCopyLoaded>;
using ChangesMessage =
    std::variant<ChangeListed, HunksLoaded, TextLoaded, NoteOutcome, StageOutcome>;
using MissionMessage = std::variant<MissionFetched, MissionBudgetRead, ActionOutcome>;
using AutomationsMessage =
    std::variant<AutomationsSnapshot, ActionOutcome, AutomationDetailReply>;
using TasksMessage = std::variant<ActionOutcome, TaskRows, FolderPatterns>;
using OverviewMessage =
    std::variant<ReplyLookup, ActionOutcome, TranscriptLoaded, OverviewRefreshed>;
using IndexMessage = std::variant<MachineIndexed, IndexFinished, ActionOutcome, ResumeOutcome>;
using HistoryMessage = std::variant<HistoryStatus, CommitShown>;
using PortsMessage = std::variant<Listing, Forwarded, Abandoned, Killed>;
// A send of Markdown notes to an agent, and how it ended.
using NotesMessage = std::variant<NotesSent>;
// The GitHub account's answers (korvo/gui/github/account_port.h).
using GithubMessage =
    std::variant<github::AccountProbed, github::ReposLoaded, github::SummaryLoaded>;
// The installed version, a release check, update now's install (its other outcomes are notices
// and errors), the automatic update's end, and a daemon command's outcome.
using DaemonMessage = std::variant<DaemonVersion, ReleaseCheck, DaemonInstalled, ActionOutcome,
                                   DaemonUpdated, DaemonCommandDone>;
using ThemesMessage = std::variant<ThemeList>;
using MachinesMessage = std::variant<MachineList, MachineHomes, AgentModels, ActionOutcome>;

}  // namespace korvo::gui::jobs
