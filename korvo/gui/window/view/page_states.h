// korvo/gui/window/view/page_states.h — the records of the window's pages that the constructor
// creates, in its order. Each page's own code gives its record its fields; until then a record is
// empty and its page draws nothing. Each record is in its page's own header, and this one only
// names them: a file that reaches into a page includes that page's header, so a change to one
// page recompiles that page and its users, not the whole window.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace korvo::gui {

// Whether a tab that keeps whose data it holds (none until its first upkeep; an absent endpoint
// is this computer) holds `endpoint`'s.
inline bool holds_endpoint(const std::optional<std::optional<std::string>>& held,
                           const std::optional<std::string>& endpoint) {
  return held && *held == endpoint;
}

struct HomeState;                    // korvo/gui/home/home_state.h
struct ChatPageState;                // korvo/gui/tolka_chat/chat_page_state.h
struct ChangesView;                  // korvo/gui/diff/changes_view_state.h
struct HistoryTab;                   // korvo/gui/history/history_tab_state.h
struct FilesTab;                     // korvo/gui/files/files_tab_state.h
struct PortsTab;                     // korvo/gui/ports_tab/ports_tab_state.h
struct SearchPage;                   // korvo/gui/search/index_pages_state.h
struct StatsPage;                    // korvo/gui/search/index_pages_state.h
struct OverviewPage;                 // korvo/gui/overview/overview_page_state.h
struct ProcessPage;                  // korvo/gui/process/process_page_state.h
struct PaletteState;                 // korvo/gui/window/palette/palette_state.h
namespace mission {
struct MissionPageState;             // korvo/gui/mission/page_state.h
}
namespace automations {
struct AutomationsPage;              // korvo/gui/automations/page_state.h
}
namespace tasks {
struct TasksPageState;               // korvo/gui/tasks/page_state.h
struct ComposeState;                 // korvo/gui/tasks/compose_state.h
}  // namespace tasks
namespace browser {
struct BrowserTabs;                  // korvo/gui/browser/browser_tabs.h
}
namespace session_view {
struct SessionView;                  // korvo/gui/session_view/session_view.h
}

struct NoteStore {};
struct GithubPage {};

// The records live in two allocations made by the constructor (page_record_groups.h); each
// member names its record for the whole life of the window.
class PageStates {
  struct Records;
  std::unique_ptr<Records> records_;

 public:
  PageStates();
  ~PageStates();
  PageStates(const PageStates&) = delete;
  PageStates& operator=(const PageStates&) = delete;

  HomeState& home;
  ChatPageState& chat;
  mission::MissionPageState& mission;  // open while page_flags.mission_open
  automations::AutomationsPage& automations;  // open while page_flags.automations_open
  tasks::TasksPageState& tasks;  // shown while page_flags.tasks_open
  tasks::ComposeState& task_compose;  // the compose form's choices (its inputs are the fields')
  ChangesView& changes;
  HistoryTab& history;
  FilesTab& files;
  PortsTab& ports;
  SearchPage& search;
  StatsPage& stats;
  OverviewPage& overview;
  ProcessPage& process;
  NoteStore notes;
  GithubPage github;
  browser::BrowserTabs& browser;
  session_view::SessionView& session;  // the agent session page
  PaletteState& palette;  // the command palette and quick open (its `recent`: the one list)
};

}  // namespace korvo::gui
