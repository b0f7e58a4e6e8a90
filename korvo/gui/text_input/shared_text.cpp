/*
 * Holds a field's text and selection and records every edit so that it can be reversed. Edits
 * clean the incoming text, snap the offsets, change the bytes through replace_text, and then set
 * the selection, whose offsets refer to the new text. Undo entries carry the removed and inserted
 * strings and move between the two histories, while a separate short journal keeps only positions
 * and sizes for views. Caret motion and delete ranges are worked out from the current text and
 * touch neither the histories nor the journal.
 */
#include "korvo/gui/text_input/shared_text.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

namespace unicode = korvo_client::unicode;

// Relaxed order is enough: callers need distinct numbers, not ordering of other memory.
std::atomic<std::uint64_t> next_revision{1};

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool ends_with_white_space(std::string_view text) {
  const auto last = unicode::decode_before(text, text.size());
  return last.length > 0 && unicode::is_white_space(last.code_point);
}

bool is_single_grapheme_without_newline(std::string_view text) {
  return text.find('\n') == std::string_view::npos && unicode::is_single_grapheme(text);
}

}  // namespace

std::uint64_t take_revision() { return next_revision.fetch_add(1, std::memory_order_relaxed); }

// One character outside the word set disqualifies the whole cluster. An empty cluster would count
// as a word, so the word scans stop at the text's edges before asking.
bool is_word_grapheme(std::string_view cluster) {
  for (std::size_t i = 0; i < cluster.size();) {
    const auto d = unicode::decode_at(cluster, i);
    if (d.code_point != U'_' && !unicode::is_alphanumeric(d.code_point)) return false;
    i += d.length;
  }
  return true;
}

// text_ is declared first and therefore initialised first, so the caret uses the size of the
// cleaned text, which can differ from the size of the input.
SharedText::SharedText(std::string_view text)
    : text_(unicode::from_utf8_lossy(text)),
      anchor_(text_.size()),
      head_(text_.size()),
      revision_(take_revision()) {}

// Goes through replace_text so that views can replay a reset like any other change. The histories
// must be emptied, since their offsets belong to the old text.
void SharedText::reset_to(std::string_view text, bool caret_at_end) {
  replace_text(0, text_.size(), unicode::from_utf8_lossy(text));
  undo_.clear();
  redo_.clear();
  anchor_ = head_ = caret_at_end ? text_.size() : 0;
}

// Leaves selection and histories to the caller. Each journal entry starts at the revision where
// the one before it ended, and changes_since depends on that unbroken chain. Inserting "c" into
// "ab" at 2 records start 2, removed 0, inserted 1.
void SharedText::replace_text(std::size_t start, std::size_t removed, std::string_view inserted) {
  text_.replace(start, removed, inserted);
  const std::uint64_t from = revision_;
  revision_ = take_revision();
  if (changes_.size() == kChangeJournal) changes_.erase(changes_.begin());
  changes_.push_back({from, revision_, start, removed, inserted.size()});
}

// Since the entries form a chain, everything from the matching one to the end leads to the current
// text. The span points into changes_, so it must not be kept across the next change of the text.
std::optional<std::span<const TextChange>> SharedText::changes_since(std::uint64_t revision) const {
  if (revision == revision_) return std::span<const TextChange>{};
  auto it = std::find_if(changes_.begin(), changes_.end(),
                         [revision](const TextChange& c) { return c.from == revision; });
  if (it == changes_.end()) return std::nullopt;
  return std::span<const TextChange>(&*it, static_cast<std::size_t>(changes_.end() - it));
}

// The text size itself counts as a boundary. In "é", two bytes long, offset 1 goes back to 0, and
// snap_up takes it to 2.
std::size_t SharedText::snap_down(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  while (offset > 0 && offset < text_.size() && is_continuation(text_[offset])) --offset;
  return offset;
}

std::size_t SharedText::snap_up(std::size_t offset) const {
  offset = std::min(offset, text_.size());
  while (offset < text_.size() && is_continuation(text_[offset])) ++offset;
  return offset;
}

// The selection must be just as the newest step left it, so typing after the caret has moved
// elsewhere starts a new step.
bool SharedText::extends_newest(const UndoEntry& step) const {
  if (undo_.empty() || step.kind == EditKind::Other) return false;
  const UndoEntry& newest = undo_.back();
  if (newest.kind != step.kind) return false;
  if (newest.anchor_after != step.anchor_before || newest.head_after != step.head_before) {
    return false;
  }
  // Measured from the last joined edit, not from the start of the run: keystrokes at 0, 900 and
  // 1800 ms all share one step.
  if (step.at - newest.at > kUndoGroupWindow) return false;
  if (step.kind == EditKind::Typed) {
    if (step.start != newest.start + newest.inserted.size()) return false;
    // A word and the blanks after it form one step; the next word starts a new one.
    return unicode::trim_white_space(step.inserted).empty() ||
           !ends_with_white_space(newest.inserted);
  }
  // The first test matches Backspace, whose removed text ends where the run begins; the second
  // matches Delete, which keeps removing at the same offset.
  const std::size_t removed_end = step.start + step.removed.size();
  return removed_end == newest.start || step.start == newest.start;
}

// A new edit makes the undone steps inapplicable, so they are dropped. Past the limit the oldest
// step goes and can no longer be undone.
void SharedText::push_undo(UndoEntry entry) {
  redo_.clear();
  undo_.push_back(std::move(entry));
  if (undo_.size() > kUndoLimit) undo_.pop_front();
}

SharedText::Replaced SharedText::replace_range(std::size_t start, std::size_t end,
                                               std::string_view replacement, bool multi_line,
                                               Instant now) {
  std::string inserted = unicode::from_utf8_lossy(replacement);
  if (!multi_line) std::erase(inserted, '\n');
  start = snap_down(start);
  end = std::max(snap_up(end), start);
  // Also reached when a single-line field is given only "\n" at a bare caret. No step is recorded,
  // so the redo history survives.
  if (start == end && inserted.empty()) {
    anchor_ = head_ = start;
    return {start, start};
  }

  UndoEntry step;
  step.removed = text_.substr(start, end - start);
  step.start = start;
  // The old selection has to be saved before the replacement below overwrites it; undo restores it
  // from here.
  step.anchor_before = anchor_;
  step.head_before = head_;
  step.at = now;
  // Typing over a selection both removes and inserts, so it is Other and stands alone. In the else
  // branch something was inserted, because the empty case has returned above.
  if (!step.removed.empty()) {
    step.kind = inserted.empty() && is_single_grapheme_without_newline(step.removed)
                    ? EditKind::Deleted
                    : EditKind::Other;
  } else {
    step.kind = is_single_grapheme_without_newline(inserted) ? EditKind::Typed : EditKind::Other;
  }

  replace_text(start, end - start, inserted);
  const std::size_t caret = start + inserted.size();
  anchor_ = head_ = caret;
  step.inserted = std::move(inserted);
  step.anchor_after = step.head_after = caret;

  if (extends_newest(step)) {
    UndoEntry& newest = undo_.back();
    // The merged entry must describe the run as one replacement. Two Backspaces at the end of
    // "abc" remove "c" at 2 and then "b" at 1, so "b" goes in front, giving "bc" at 1. Delete
    // removes in reading order and appends. The selection saved before the run stays, so one undo
    // returns to it.
    if (step.kind == EditKind::Typed) {
      newest.inserted += step.inserted;
    } else if (end == newest.start) {
      newest.removed.insert(0, step.removed);
      newest.start = start;
    } else {
      newest.removed += step.removed;
    }
    newest.anchor_after = newest.head_after = caret;
    newest.at = now;
    // Joining skips push_undo, so redo is cleared here too. After "ab cd" and one undo, a blank
    // typed soon enough joins the "ab " step while "cd" is still waiting to be redone.
    redo_.clear();
  } else {
    push_undo(std::move(step));
  }
  return {start, caret};
}

// The step keeps the default kind Other, which extends_newest refuses, so neither earlier nor
// later typing merges with it.
void SharedText::apply_edit(const TextEdit& edit, Instant now) {
  const std::size_t start = snap_down(edit.start);
  std::size_t end = snap_up(edit.end);
  assert(end >= start && "apply_edit with an inverted range");
  end = std::max(end, start);
  if (start != end || !edit.text.empty()) {
    UndoEntry step;
    step.removed = text_.substr(start, end - start);
    step.inserted = unicode::from_utf8_lossy(edit.text);
    step.start = start;
    step.anchor_before = anchor_;
    step.head_before = head_;
    step.at = now;
    replace_text(start, end - start, step.inserted);
    // Must follow replace_text, because the edit's offsets count in the new text and are snapped
    // against it. The step then stores the snapped values.
    set_selection(edit.anchor, edit.head);
    step.anchor_after = anchor_;
    step.head_after = head_;
    push_undo(std::move(step));
    return;
  }
  set_selection(edit.anchor, edit.head);
}

// Swaps the inserted bytes back for the removed ones, then restores the selection, which only fits
// the restored text. The revision is a fresh one even though the text is an earlier one again.
bool SharedText::undo() {
  if (undo_.empty()) return false;
  UndoEntry entry = std::move(undo_.back());
  undo_.pop_back();
  // Every change goes through this class, so an entry always fits the text it was made on.
  assert(entry.start + entry.inserted.size() <= text_.size());
  const std::size_t start = std::min(entry.start, text_.size());
  replace_text(start, std::min(entry.inserted.size(), text_.size() - start), entry.removed);
  set_selection(entry.anchor_before, entry.head_before);
  // An undone step never joins later typing, also after it is redone.
  entry.kind = EditKind::Other;
  redo_.push_back(std::move(entry));
  return true;
}

bool SharedText::redo() {
  if (redo_.empty()) return false;
  UndoEntry entry = std::move(redo_.back());
  redo_.pop_back();
  assert(entry.start + entry.removed.size() <= text_.size());
  const std::size_t start = std::min(entry.start, text_.size());
  replace_text(start, std::min(entry.removed.size(), text_.size() - start), entry.inserted);
  set_selection(entry.anchor_after, entry.head_after);
  // Added directly and not through push_undo, which would clear the steps still to be redone. The
  // limit holds, since these entries were in undo_ before.
  undo_.push_back(std::move(entry));
  return true;
}

void SharedText::set_selection(std::size_t anchor, std::size_t head) {
  anchor_ = snap_down(anchor);
  head_ = snap_down(head);
}

std::pair<std::size_t, std::size_t> SharedText::selection_range() const {
  return {std::min(anchor_, head_), std::max(anchor_, head_)};
}

void SharedText::set_head(std::size_t head, bool extend) {
  head_ = snap_down(head);
  if (!extend) anchor_ = head_;
}

void SharedText::move_horizontal(bool forward, bool extend) {
  if (!extend && anchor_ != head_) {
    const auto [lo, hi] = selection_range();
    set_head(forward ? hi : lo, false);
    return;
  }
  set_head(forward ? next_grapheme(head_) : prev_grapheme(head_), extend);
}

void SharedText::move_word(bool forward, bool extend) {
  set_head(forward ? word_end_after(head_) : word_start_before(head_), extend);
}

void SharedText::move_vertical(bool down, bool extend) {
  // When no newline is found, rfind gives npos and adding 1 wraps to 0, the start of the text. The
  // search begins before the head because a newline at the head ends this line. Head 0 is handled
  // apart, as 0 - 1 would search the whole text.
  const std::size_t line_start = head_ == 0 ? 0 : text_.rfind('\n', head_ - 1) + 1;
  const std::size_t column = head_ - line_start;
  std::size_t target_start = 0;
  if (down) {
    const std::size_t newline = text_.find('\n', line_start);
    if (newline == std::string::npos) return;
    target_start = newline + 1;
  } else {
    if (line_start == 0) return;
    const std::size_t previous_newline = line_start - 1;
    target_start = previous_newline == 0 ? 0 : text_.rfind('\n', previous_newline - 1) + 1;
  }
  std::size_t target_end = text_.find('\n', target_start);
  if (target_end == std::string::npos) target_end = text_.size();
  // A shorter line stops the caret at its end. In "ab\ncd", going up from 4 has column 1 and lands
  // on 1. A byte column can fall inside a character, and set_head snaps it back.
  set_head(std::min(target_start + column, target_end), extend);
}

void SharedText::move_line_edge(bool to_start, bool extend) {
  if (to_start) {
    set_head(head_ == 0 ? 0 : text_.rfind('\n', head_ - 1) + 1, extend);
  } else {
    const std::size_t newline = text_.find('\n', head_);
    set_head(newline == std::string::npos ? text_.size() : newline, extend);
  }
}

void SharedText::move_text_edge(bool to_start, bool extend) {
  set_head(to_start ? 0 : text_.size(), extend);
}

// Only computes the range; the caller passes it to replace_range. With a selection, by_word has no
// effect.
std::pair<std::size_t, std::size_t> SharedText::delete_backward_range(bool by_word) const {
  if (anchor_ != head_) return selection_range();
  return {by_word ? word_start_before(head_) : prev_grapheme(head_), head_};
}

std::pair<std::size_t, std::size_t> SharedText::delete_forward_range(bool by_word) const {
  if (anchor_ != head_) return selection_range();
  return {head_, by_word ? word_end_after(head_) : next_grapheme(head_)};
}

std::size_t SharedText::next_grapheme(std::size_t offset) const {
  return unicode::next_grapheme(text_, offset);
}

std::size_t SharedText::prev_grapheme(std::size_t offset) const {
  return unicode::prev_grapheme(text_, offset);
}

// In "foo  bar", offset 3 skips the two blanks and ends at 8, while offset 1 is already in a word
// and ends at 3. Without a further word the result is the end of the text.
std::size_t SharedText::word_end_after(std::size_t offset) const {
  std::size_t i = snap_down(offset);
  const auto cluster_is_word = [&](std::size_t at) {
    const std::size_t next = next_grapheme(at);
    return std::pair{is_word_grapheme(std::string_view(text_).substr(at, next - at)), next};
  };
  while (i < text_.size()) {
    const auto [word, next] = cluster_is_word(i);
    if (word) break;
    i = next;
  }
  while (i < text_.size()) {
    const auto [word, next] = cluster_is_word(i);
    if (!word) break;
    i = next;
  }
  return i;
}

// Looks at the cluster that ends at the offset. In "foo  bar", 8 goes to 5, and 5 crosses the
// blanks and goes to 0.
std::size_t SharedText::word_start_before(std::size_t offset) const {
  std::size_t i = snap_down(offset);
  const auto cluster_is_word = [&](std::size_t at) {
    const std::size_t prev = prev_grapheme(at);
    return std::pair{is_word_grapheme(std::string_view(text_).substr(prev, at - prev)), prev};
  };
  while (i > 0) {
    const auto [word, prev] = cluster_is_word(i);
    if (word) break;
    i = prev;
  }
  while (i > 0) {
    const auto [word, prev] = cluster_is_word(i);
    if (!word) break;
    i = prev;
  }
  return i;
}

}  // namespace korvo::gui::text_input
