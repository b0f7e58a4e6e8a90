// korvo/gui/overview/overview_view_inputs.h — what the overview's renders read of the window, and
// the commands their rows and buttons hand back. The renders never see the window: it fills the
// inputs each frame (overview_window.cpp) with what it knows of the machines, the agents and the
// chat, and runs the commands; the home composer and the reply box's field come as elements the
// window draws, since they are other pages' and the window's own.
//   column.child(render_overview_content(in, std::move(parts)));
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/github_route.h"
#include "korvo/gui/overview/overview_agents.h"
#include "korvo/gui/overview/overview_page_state.h"
#include "korvo/gui/overview/overview_panels.h"
#include "korvo/gui/tolka_chat/chat_thread.h"
#include "korvo/ui_state.h"
#include "korvo_index/model.h"
#include "korvo_ui/element.h"
#include "korvo_ui/events.h"

namespace korvo::gui {
struct ChatSocial;
}  // namespace korvo::gui

namespace korvo::gui::overview {

// The header's close button; a PINNED or RECENT WORKSPACES row; "Open Search"; a RECENT SESSIONS
// row; an agent row (`replies`: an IDLE AGENTS row, which opens the reply box); the reply box's
// field, Send, Stop and Open; a chat row; a pull request or issue row.
struct ClosePressed {};
struct WorkspaceOpened {
  settings::SavedWorkspace workspace;
};
struct SearchOpened {};
struct SessionOpened {
  korvo_index::model::IndexedSession session;
};
struct AgentPicked {
  OverviewAgentEntry entry;
  bool replies = false;
};
struct ReplyFieldPressed {};
struct ReplySent {};
struct ReplyStopped {};
struct ReplyOpened {};
struct ChatOpened {
  tolka_chat::ChatThread thread;
};
struct GithubItemOpened {
  github::GithubRoute route;
};

using OverviewCommand = std::variant<ClosePressed, WorkspaceOpened, SearchOpened, SessionOpened,
                                     AgentPicked, ReplyFieldPressed, ReplySent, ReplyStopped,
                                     ReplyOpened, ChatOpened, GithubItemOpened>;
// Runs a command on the UI thread.
using OverviewCommandSink = std::function<void(OverviewCommand, korvo_ui::EventContext&)>;

// A click that hands `command` back.
inline auto on_press(const OverviewCommandSink& on, OverviewCommand command) {
  return [on, command = std::move(command)](const korvo_ui::ClickEvent&,
                                            korvo_ui::EventContext& ecx) { on(command, ecx); };
}

// A workspace row as the window names it.
struct WorkspaceRow {
  settings::SavedWorkspace workspace;
  std::optional<std::string> machine_label;  // a machine's label; none: this computer
  std::string place;                         // its folder as the row shows it
};

struct OverviewInputs {
  OverviewLook look;
  std::int64_t now = 0;      // the wall clock, Unix seconds
  const OverviewPage& page;  // the sessions, the GitHub lists, the chat summaries, the reply box
  // The header: the person's own name in the chat, the working agents and the open pull requests
  // (none while GitHub is not shown).
  std::string own_name;
  std::size_t working = 0;
  std::optional<std::size_t> pulls;
  std::string home_notice;                  // under the composer; empty: none
  const ChatSocial* chat = nullptr;         // the chat's snapshot; none: the chat is off
  std::vector<WorkspaceRow> pins;           // of the window's machine
  std::vector<WorkspaceRow> recents;        // of the window's machine, without the pins
  bool index_agents = false;                // sessions may be indexed
  bool index_update_running = false;        // the first read of the sessions runs
  std::vector<std::string> session_places;  // by session: its folder as the row shows it
  std::vector<OverviewAgentEntry> agents;   // ordered, of every visible endpoint
  std::string code_family;                  // the terminal font, for a screen in the reply box
  bool github_shown = false;
  const GithubState& github;
  // The area the page is given.
  float width = 0;
  float height = 0;
  OverviewCommandSink on;
};

// What the window draws for the page: the home composer, and the reply box's field, drawn only
// where the box shows.
using ReplyField = std::function<korvo_ui::Element()>;
struct OverviewSlots {
  korvo_ui::Element composer;
  ReplyField reply_field;
};

}  // namespace korvo::gui::overview
