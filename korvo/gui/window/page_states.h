// korvo/gui/window/page_states.h — the records of the window's pages that the constructor
// creates, in its order. Each page's own code gives its record its fields; until then a record is
// empty and its page draws nothing.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/automations/page_state.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/diff/preview.h"
#include "korvo/gui/diff_model.h"
#include "korvo/gui/file_find.h"
#include "korvo/gui/files/files_tab.h"
#include "korvo/gui/history/history_state.h"
#include "korvo/gui/home/home_state.h"
#include "korvo/gui/overview_reply.h"
#include "korvo/gui/process_samples.h"
#include "korvo/gui/ports_tab/forwards.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/ports_tab/ports_state.h"
#include "korvo/gui/right_sidebar/history.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/tasks/compose_state.h"
#include "korvo/gui/tasks/page_state.h"
#include "korvo/gui/text_input/picker_query.h"
#include "korvo/gui/window/palette_state.h"
#include "korvo_index/model.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/list_state.h"

namespace korvo::gui {

using Instant = std::chrono::steady_clock::time_point;

// Whether a tab that keeps whose data it holds (none until its first upkeep; an absent endpoint
// is this computer) holds `endpoint`'s.
inline bool holds_endpoint(const std::optional<std::optional<std::string>>& held,
                           const std::optional<std::string>& endpoint) {
  return held && *held == endpoint;
}

// A conversation of the chat page: a contact's, a channel's, or a daemon agent's (`name` is then
// the daemon's id and `agent` the agent's).
struct ChatThread {
  enum class Kind : std::uint8_t { Contact, Channel, Agent };
  Kind kind = Kind::Contact;
  std::string name;
  std::string agent;
  friend bool operator==(const ChatThread&, const ChatThread&) = default;
};
struct ChatPageState {
  std::optional<ChatThread> thread;          // the open conversation
  std::optional<std::string> armed_contact;  // pressed once for removal: a second press removes
};
// The right sidebar's tools keep when they last loaded: an absent time loads them again the next
// time they are drawn.
struct ChangesView {
  bool reload = false;
  std::optional<Instant> loaded_at;
  diff_model::DiffState diff;  // the list, the loaded diff and the refresh the event pump keeps
  korvo_ui::ListState rows;    // the diff body's display rows on screen
  korvo_ui::ListState files;   // the file list's lines on screen
  // The Markdown review's row builder of the previewed file; none until that review is built.
  diff::PreviewRowBuilder review_rows;
};
struct HistoryTab {
  std::optional<Instant> loaded_at;
  history::HistoryState state;  // the commit list and detail the event pump keeps
};
struct FilesTab {
  files::FilesTab tab;  // the folder, its tree and folded folders, and the refresh counters
  korvo_ui::ListState list;  // the tree's rows on screen; follows `tab.list_items`
  std::optional<std::string> document;  // the path of the open document
  // Renewed whenever a document is opened, so that a read started for an earlier one is dropped.
  std::uint64_t document_generation = 0;
  std::optional<Instant> loaded_at;
  // The Markdown view's renderer of open Markdown documents; none until that view is built.
  files::MarkdownRenderer markdown_renderer;
  file_find::FindState find;  // the find bar over the document being edited
  // What the document view's "FilesDoc" key context tracks; made by its first render.
  std::optional<korvo_ui::FocusHandle> doc_focus;
};
struct PortsTab {
  std::optional<Instant> loaded_at;  // of the last listing asked for; none: list at once
  ports_tab::PortsState listing;     // the last listing or error the tab shows
  // Whose ports the listing holds: none until the tab is first on show; an absent endpoint is
  // this computer.
  std::optional<std::optional<std::string>> endpoint;
  bool listing_in_flight = false;
  ports_tab::Forwards forwards;
  std::uint64_t tunnel_generation = 0;  // the control tunnel's, as the tab last showed it
};
// The statistics page keeps the local clock's offset from UTC that its days are counted in.
// Both pages read the transcript index of one machine (its name) or of all of them (none).
struct SearchPage {
  std::optional<std::string> machine;
  std::vector<korvo_index::model::IndexedSession> results{};
  std::size_t selected = 0;
  bool refresh_running = false;  // the index is being refreshed for the page
  korvo_ui::ScrollHandle list{};
  // The window's transcript index update: whether one runs, and when the last one ended.
  bool index_update_running = false;
  std::optional<Instant> index_updated_at{};
};
struct StatsPage {
  std::int32_t utc_offset_seconds = 0;
  bool machine_menu_open = false;
  std::optional<std::string> machine;
};
// The overview keeps the chat summaries it shows (opening it replaces them), when it last
// refreshed them and its agents, and the reply box of the agent picked on it.
struct OverviewPage {
  std::vector<session_view::ChatSummary> chats;
  std::optional<Instant> chats_refreshed_at;
  std::optional<Instant> refreshed_at;  // none: refresh at the next tick
  Instant opened_at{};
  overview::ReplyWait reply;
};
// The process page's samples of this process.
struct ProcessPage {
  ProcessHistory history;
  std::optional<Instant> sampled_at;  // none: sample at the next tick
};
struct NoteStore {};
struct GithubPage {};

struct PageStates {
  HomeState home;
  ChatPageState chat;
  mission::MissionPageState mission;  // open while page_flags.mission_open
  automations::AutomationsPage automations;  // open while page_flags.automations_open
  tasks::TasksPageState tasks;  // shown while page_flags.tasks_open
  tasks::ComposeState task_compose;  // the compose form's choices (its inputs are the fields')
  ChangesView changes;
  HistoryTab history;
  FilesTab files;
  PortsTab ports;
  SearchPage search;
  StatsPage stats;
  OverviewPage overview;
  ProcessPage process;
  NoteStore notes;
  GithubPage github;
  browser::BrowserTabs browser;
  session_view::SessionView session;  // the agent session page
  PaletteState palette;  // the command palette and quick open (its `recent`: the one list)
};

}  // namespace korvo::gui
