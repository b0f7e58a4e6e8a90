// korvo/gui/text_input/shared_text.h — the editable state behind every text field: the text, the
// selection, the undo and redo histories and a revision number. Every change of a field, typed,
// pasted, made by an editor operation or set by a view, goes through these operations, so they
// alone decide what one undo step is.
//   SharedText field("ab");
//   field.replace_range(2, 2, "c", /*multi_line=*/false, now);  // "abc", caret at 3
//   field.undo();                                                // "ab"
// Offsets are UTF-8 byte offsets; every offset given from outside is snapped onto a character
// boundary, and text that enters is made valid UTF-8 first. UI thread only; views share one
// field through a std::shared_ptr without locks.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::gui::text_input {

using Instant = std::chrono::steady_clock::time_point;

// Longer than a typing burst, shorter than a pause a person notices; exactly one second still
// joins the step.
inline constexpr std::chrono::milliseconds kUndoGroupWindow{1000};
// Enough for a long stretch of work, since typing and deleting merge into one entry per run.
inline constexpr std::size_t kUndoLimit = 1000;

// A fresh revision from the one process-wide counter (the first is 1). Two different states of
// any fields never share a revision, so caches compare revisions instead of texts. Any thread.
std::uint64_t take_revision();

// `Typed`: exactly one grapheme cluster inserted, nothing removed. `Deleted`: exactly one removed,
// nothing inserted. A cluster that holds "\n" is neither.
enum class EditKind { Typed, Deleted, Other };

struct UndoEntry {
  std::string removed;    // what the step took out
  std::string inserted;   // what it put in
  Instant at{};           // when the step was last extended
  std::size_t start = 0;  // where `removed` began and `inserted` begins
  std::size_t anchor_before = 0, head_before = 0;
  std::size_t anchor_after = 0, head_after = 0;
  EditKind kind = EditKind::Other;
};

// One change of the text: [start, start + removed) was replaced by `inserted` bytes, which took
// the text from revision `from` to revision `to`. Views that keep something per line of the text
// replay these to redo only the lines an edit touched.
struct TextChange {
  std::uint64_t from = 0;
  std::uint64_t to = 0;
  std::size_t start = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
};

// How many changes the text remembers for its views: more than the edits of one frame, fewer
// than make keeping them cost anything.
inline constexpr std::size_t kChangeJournal = 32;

// An edit computed elsewhere (editor operations, typing rules): replace [start, end) by `text`,
// then select anchor..head (offsets in the new text).
struct TextEdit {
  std::string text;
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t anchor = 0;
  std::size_t head = 0;

  friend bool operator==(const TextEdit&, const TextEdit&) = default;
};

class SharedText {
 public:
  // `text` (invalid UTF-8 replaced), empty histories, the caret at the end, a fresh revision.
  explicit SharedText(std::string_view text = {});

  // Replaces the whole text without an undo step and empties both histories; the caret goes to
  // the end or to 0. Takes a fresh revision.
  void reset_to(std::string_view text, bool caret_at_end);

  struct Replaced {
    std::size_t start = 0;  // the snapped start
    std::size_t caret = 0;  // the caret afterwards
  };
  // The edit primitive: replaces [start, end) by `replacement` (without its "\n" characters
  // unless `multi_line`), puts the caret after it and records the step, joining it to the newest
  // one when both are a run of typing or of deleting within kUndoGroupWindow of `now`.
  // Replacing nothing by nothing only moves the caret to `start`.
  Replaced replace_range(std::size_t start, std::size_t end, std::string_view replacement,
                         bool multi_line, Instant now);

  // Applies `edit` as its own undo step (never joined). An edit that replaces nothing by nothing
  // only sets the selection: no step, no new revision. An edit whose end lies before its start is
  // a caller's bug; it is treated as empty at its start.
  void apply_edit(const TextEdit& edit, Instant now);

  // One step back or forward; false (and nothing changes) when that history is empty.
  bool undo();
  bool redo();

  // Sets the selection, each end snapped back onto a character boundary.
  void set_selection(std::size_t anchor, std::size_t head);

  // The smaller and the larger of anchor and head.
  std::pair<std::size_t, std::size_t> selection_range() const;

  // Caret motion. Without `extend` the anchor follows the head, so the selection collapses.
  // Horizontal steps are grapheme clusters; without `extend` a non-empty selection collapses to
  // its end (forward) or its start instead of moving.
  void move_horizontal(bool forward, bool extend);
  void move_word(bool forward, bool extend);
  // Logical lines only; the column is the byte distance from the line start, not remembered
  // between moves. Nothing moves on the first line (up) or the last (down).
  void move_vertical(bool down, bool extend);
  void move_line_edge(bool to_start, bool extend);
  void move_text_edge(bool to_start, bool extend);

  // What Backspace and Delete remove: the selection when there is one, else one grapheme
  // cluster or (by word) up to the word boundary.
  std::pair<std::size_t, std::size_t> delete_backward_range(bool by_word) const;
  std::pair<std::size_t, std::size_t> delete_forward_range(bool by_word) const;

  // Boundaries in the current text.
  std::size_t next_grapheme(std::size_t offset) const;
  std::size_t prev_grapheme(std::size_t offset) const;
  // Past the non-word clusters after `offset`, then past the word clusters after them; and the
  // mirror image going left.
  std::size_t word_end_after(std::size_t offset) const;
  std::size_t word_start_before(std::size_t offset) const;

  // The changes from `revision` to the current text, oldest first: empty when `revision` is the
  // current one, none when it is not one of the last kChangeJournal revisions of this text.
  std::optional<std::span<const TextChange>> changes_since(std::uint64_t revision) const;

  const std::string& text() const { return text_; }
  std::size_t anchor() const { return anchor_; }
  std::size_t head() const { return head_; }
  std::uint64_t revision() const { return revision_; }
  const std::deque<UndoEntry>& undo_history() const { return undo_; }
  const std::vector<UndoEntry>& redo_history() const { return redo_; }

 private:
  std::size_t snap_down(std::size_t offset) const;
  std::size_t snap_up(std::size_t offset) const;
  void set_head(std::size_t head, bool extend);
  void push_undo(UndoEntry entry);
  bool extends_newest(const UndoEntry& step) const;
  // Every change of the text goes through here: it replaces the bytes, takes a fresh revision
  // and records the change.
  void replace_text(std::size_t start, std::size_t removed, std::string_view inserted);

  std::string text_;
  std::deque<UndoEntry> undo_;       // oldest first; at most kUndoLimit
  std::vector<UndoEntry> redo_;      // most recently undone last
  std::vector<TextChange> changes_;  // the last kChangeJournal changes, oldest first
  std::size_t anchor_ = 0;
  std::size_t head_ = 0;
  std::uint64_t revision_ = 0;
};

// Whether every character of `cluster` is alphabetic or numeric in the Unicode sense, or "_".
bool is_word_grapheme(std::string_view cluster);

}  // namespace korvo::gui::text_input
