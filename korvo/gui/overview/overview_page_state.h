// korvo/gui/overview/overview_page_state.h — the overview's record: the chat summaries it shows
// (opening it replaces them), when it last refreshed them and its agents, and the reply box of
// the agent picked on it.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "korvo/gui/overview_reply.h"
#include "korvo/gui/session_view/chat_summary.h"

namespace korvo::gui::overview {

struct OverviewPage {
  std::vector<session_view::ChatSummary> chats;
  std::optional<std::chrono::steady_clock::time_point> chats_refreshed_at;
  // None: refresh at the next tick.
  std::optional<std::chrono::steady_clock::time_point> refreshed_at;
  std::chrono::steady_clock::time_point opened_at{};
  overview::ReplyWait reply;
};

}  // namespace korvo::gui::overview
