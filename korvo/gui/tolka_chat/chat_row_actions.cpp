/*
 * Applies the clicks on rows and header chips to ChatState; drawing again is left to the caller.
 * Replies from a row's button and from the replies link both end in start_reply, which moves the
 * target to the thread's root. Line ids are stable names, whereas the parent map and the rows hold
 * positions in the current snapshot, so ids are turned into positions first.
 */
#include "korvo/gui/tolka_chat/chat_row_actions.h"

#include <algorithm>
#include <string>
#include <utility>

#include "korvo/gui/tolka_chat/chat_lines.h"
#include "korvo/gui/tolka_chat/chat_state.h"

namespace korvo::gui::tolka_chat {

void start_reply(ChatState& state, std::uint64_t line_id, korvo_client::tolka::Quote quote) {
  std::uint64_t target = line_id;
  if (state.snapshot) {
    const auto& lines = state.snapshot->lines;
    const auto found =
        std::ranges::find(lines, line_id, [](const TranscriptItem& l) { return l.id; });
    if (found != lines.end()) {
      // `parent` maps a reply's position to its root's. A line without an entry, or with a root
      // past the lines, stays the target itself.
      const auto root = state.parent.find(static_cast<std::size_t>(found - lines.begin()));
      if (root != state.parent.end() && root->second < lines.size())
        target = lines[root->second].id;
    }
  }
  state.reply_target = target;
  state.thread_mode = true;
  state.reply_quote = std::move(quote);
}

bool open_replies(ChatState& state, std::uint64_t line_id) {
  if (!state.snapshot) return false;
  auto quote = quote_line(state.snapshot->lines, line_id, state.own_label, state.peer_label,
                          is_agent_thread(state.thread));
  // Left before start_reply, so a failed call leaves an open thread as it was.
  if (!quote) return false;
  start_reply(state, line_id, std::move(*quote));
  return true;
}

namespace {

void toggle_pane(ChatState& state, bool ChatState::*flag, bool ChatState::*other) {
  state.*flag = !(state.*flag);
  state.*other = false;
  // Cleared when the pane closes as well as when it opens.
  state.reply_target.reset();
  state.reply_quote.reset();
}

}  // namespace

void toggle_work_pane(ChatState& state) {
  toggle_pane(state, &ChatState::work_pane_open, &ChatState::info_pane_open);
}

void toggle_info_pane(ChatState& state) {
  toggle_pane(state, &ChatState::info_pane_open, &ChatState::work_pane_open);
}

void toggle_call(ChatState& state, std::string_view call_id) {
  if (const auto it = state.expanded_calls.find(call_id); it != state.expanded_calls.end())
    state.expanded_calls.erase(it);
  else
    state.expanded_calls.emplace(call_id);
  if (!state.snapshot) return;
  const auto& lines = state.snapshot->lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::ranges::none_of(lines[i].calls, [&](const auto& c) { return c.id == call_id; }))
      continue;
    // The list counts rows, not lines, so the line's position is first looked up among the rows.
    // Without a new measurement the opened call would keep the row's old height.
    const auto row = std::ranges::find(state.rows, i, &ChatRow::line);
    if (row != state.rows.end())
      state.list.remeasure(static_cast<std::size_t>(row - state.rows.begin()));
    return;
  }
}

}  // namespace korvo::gui::tolka_chat
