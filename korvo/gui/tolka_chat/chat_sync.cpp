/*
 * Folds a chat snapshot into rows and applies the difference to the list in ChatState. sync_list
 * compares the new fold with the rows, labels and name width left by the previous call, so those
 * fields may be overwritten only after the list has been edited. When thread, labels and width all
 * match, edit_list splices; otherwise the list is reset and scrolled to its end. follow_snapshot
 * runs sync_list first because its reply step reads the snapshot and replies stored there.
 */
#include "korvo/gui/tolka_chat/chat_sync.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "korvo/gui/text_input/form_glue.h"
#include "korvo/gui/tolka_chat/chat_labels.h"
#include "korvo/gui/tolka_chat/chat_list.h"
#include "korvo/gui/tolka_chat/chat_state.h"

namespace korvo::gui::tolka_chat {
namespace {

// Older lines put in front: how many new rows stand above the old first row, and by how many
// lines its index moved. None when the old first row is not found further down.
struct Prepended {
  std::size_t rows = 0;
  std::int64_t shift = 0;
};

Prepended prepended(const ChatState& state, std::span<const ChatRow> now,
                    std::span<const TranscriptItem> lines) {
  if (state.rows.empty() || !state.first_row_id) return {};
  const auto first = std::ranges::find_if(now, [&](const ChatRow& row) {
    return row.line < lines.size() && lines[row.line].id == *state.first_row_id;
  });
  // A match at index 0 means nothing was put in front, and a line index below the old one means
  // lines went away instead; both count as no prepend.
  if (first == now.end() || first == now.begin() || first->line < state.rows.front().line) {
    return {};
  }
  // With one row per line, ids 100 to 159 growing to 70 to 159 give rows 30 and shift 30.
  return {static_cast<std::size_t>(first - now.begin()),
          static_cast<std::int64_t>(first->line) -
              static_cast<std::int64_t>(state.rows.front().line)};
}

void edit_list(ChatState& state, std::span<const ChatRow> now,
               std::span<const TranscriptItem> lines) {
  const Prepended top = prepended(state, now, lines);
  // Inserting at the front first gives every old row the index top.rows + i, which the second
  // splice relies on.
  if (top.rows > 0) state.list.splice(0, 0, top.rows);
  const std::span<const ChatRow> old = state.rows;
  const std::size_t kept = text_input::unchanged_run(old, now, top.rows, top.shift);
  const std::size_t from = top.rows + kept;
  if (kept < old.size() || from < now.size()) {
    // Replaces everything after the unchanged run, leaving now.size() items. If row 10 of 15
    // changed, kept is 10 and the call is splice(10, 5, 5).
    state.list.splice(from, old.size() - kept, now.size() - from);
  }
}

}  // namespace

bool sync_list(ChatState& state, const std::shared_ptr<const ChatSocial>& snapshot) {
  // Pointers are compared, not contents. The stored shared_ptr keeps the old snapshot alive, so a
  // new one cannot reuse its address.
  if (!snapshot || state.snapshot == snapshot) return false;
  state.snapshot = snapshot;
  const ChatSocial& s = *snapshot;
  const ThreadLabel label = thread_label(s);
  std::string own = own_label(s);
  ListFold fold = fold_lines(s, own, label.peer_label, label.activity);
  const bool same_frame = state.thread == s.open && state.own_label == own &&
                          state.peer_label == label.peer_label &&
                          state.name_width == fold.name_width;
  if (same_frame) {
    edit_list(state, fold.rows, s.lines);
  } else {
    state.list.reset(fold.rows.size());
    state.list.set_follow_end(true);
    state.list.scroll_to_end();
  }
  // Must run before fold.rows is moved from; the id lets the next call recognise this row after
  // older lines shift its index.
  state.first_row_id = fold.rows.empty()
                           ? std::nullopt
                           : std::optional<std::uint64_t>(s.lines[fold.rows.front().line].id);
  state.rows = std::move(fold.rows);
  state.own_label = std::move(own);
  state.peer_label = label.peer_label;
  state.activity = label.activity;
  state.thread = s.open;
  state.result_of = std::move(fold.result_of);
  state.replies = std::move(fold.replies);
  state.parent = std::move(fold.parent);
  state.name_width = fold.name_width;
  return true;
}

bool follow_snapshot(ChatState& state, const std::shared_ptr<const ChatSocial>& snapshot) {
  const bool synced = sync_list(state, snapshot);
  // Goes on without a target while a reply count is left over, so follow_reply_target also sees
  // the target gone. A null argument still works on the snapshot stored earlier.
  if (!state.snapshot || (!state.reply_target && state.reply_follow.reply_count == 0)) {
    return synced;
  }
  std::vector<std::uint64_t> ids;
  ids.reserve(state.snapshot->lines.size());
  for (const auto& line : state.snapshot->lines) ids.push_back(line.id);
  if (!follow_reply_target(state.reply_follow, state.reply_target, ids, state.replies)) {
    return synced;
  }
  // The next layout clamps the offset to the pane's end.
  state.thread_scroll.set_offset({0, std::numeric_limits<float>::max()});
  return true;
}

}  // namespace korvo::gui::tolka_chat
