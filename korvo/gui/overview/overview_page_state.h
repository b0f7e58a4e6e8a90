// korvo/gui/overview/overview_page_state.h — the overview's record: the chat summaries it shows
// (opening it replaces them), when it last refreshed them and its agents, the recent sessions it
// read from the transcript index, the open pull requests and issues of its GitHub column (with why
// the last read of each failed), and the reply box of the agent picked on it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/overview_reply.h"
#include "korvo/gui/session_view/chat_summary.h"
#include "korvo_client/github/summaries.h"
#include "korvo_index/model.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::overview {

struct OverviewPage {
  std::vector<session_view::ChatSummary> chats;
  std::optional<std::chrono::steady_clock::time_point> chats_refreshed_at;
  // None: refresh at the next tick.
  std::optional<std::chrono::steady_clock::time_point> refreshed_at;
  std::chrono::steady_clock::time_point opened_at{};
  overview::ReplyWait reply;
  // The ten newest titled sessions, newest first; a failed read keeps them, closing drops them.
  std::vector<korvo_index::IndexedSession> sessions;
  // The open pull requests and issues of the picked repositories, as the last GitHub refresh
  // that read them left them; a failed read keeps them and holds its text.
  std::vector<korvo_client::github::ItemSummary> pulls;
  std::vector<korvo_client::github::ItemSummary> issues;
  std::optional<std::string> pulls_error;
  std::optional<std::string> issues_error;
  bool lists_read = false;          // a GitHub refresh has answered
  bool github_refreshing = false;   // its worker runs: no second one starts
  // The page's scroll position, kept across renders.
  korvo_ui::ScrollHandle scroll;
};

}  // namespace korvo::gui::overview
