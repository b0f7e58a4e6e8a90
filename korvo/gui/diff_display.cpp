// korvo/gui/diff_display.cpp — the loaded file: its hunks flattened into rows, the display list of
// the rows with their note threads and editor, and the cursor's moves over it.
#include "korvo/gui/diff_model.h"

#include <algorithm>
#include <unordered_map>

namespace korvo::gui::diff_model {
namespace {

// A tab becomes four spaces whatever its column, not a move to the next tab stop: "ab\tc" becomes
// "ab    c". Highlighting runs on this expanded text, so spans match what the row holds.
std::string expand_tabs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\t') {
      out += "    ";
    } else {
      out += c;
    }
  }
  return out;
}

RowKind row_kind(LineKind kind) {
  switch (kind) {
    case LineKind::Context:
      return RowKind::Context;
    case LineKind::Addition:
      return RowKind::Addition;
    case LineKind::Deletion:
      return RowKind::Deletion;
  }
  return RowKind::Context;
}

// The first non-header row carrying each line number, per side, so that placing many notes on a
// long diff stays linear.
class LineLookup {
 public:
  explicit LineLookup(std::span<const RowLine> rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].kind == RowKind::HunkHeader) continue;
      // try_emplace keeps the first row for a number and ignores later ones. A context row enters
      // both maps, a deletion or addition only the side it has a number for.
      if (rows[r].old_line) by_old_.try_emplace(*rows[r].old_line, r);
      if (rows[r].new_line) by_new_.try_emplace(*rows[r].new_line, r);
    }
  }

  std::optional<std::size_t> find(NoteSide side, std::uint32_t line) const {
    const auto& map = side == NoteSide::Old ? by_old_ : by_new_;
    auto it = map.find(line);
    if (it == map.end()) return std::nullopt;
    return it->second;
  }

 private:
  std::unordered_map<std::uint32_t, std::size_t> by_old_;
  std::unordered_map<std::uint32_t, std::size_t> by_new_;
};

// The display list under construction, with the notes and editor waiting under each row.
struct DisplayBuilder {
  DisplayList list;
  std::vector<std::vector<std::size_t>> notes_under;  // per row
  std::vector<std::size_t> orphans;
  std::optional<std::size_t> editor_row;

  // Notes keep the order they were given in, and the editor comes after them. An empty
  // `editor_row` equals no row, so no editor is added then.
  void add_row_extras(std::size_t row) {
    for (std::size_t note : notes_under[row]) list.rows.push_back(NoteEntry{note});
    if (editor_row == row) list.rows.push_back(EditorEntry{});
  }

  // Pairs the pending deletions and additions by position, each pair followed by its rows' notes.
  void pair_lines(std::vector<std::size_t>& deletions, std::vector<std::size_t>& additions) {
    // The longer list sets the number of pairs. Deletions 4, 5, 6 against addition 7 give (4, 7),
    // (5, none), (6, none). Two empty lists add nothing, so callers may flush without checking.
    const std::size_t count = std::max(deletions.size(), additions.size());
    for (std::size_t i = 0; i < count; ++i) {
      PairEntry pair;
      if (i < deletions.size()) pair.old_row = deletions[i];
      if (i < additions.size()) pair.new_row = additions[i];
      // Taken before the push, so it is the index of the pair itself; both of its rows map to that
      // one entry, not to the notes that follow.
      const std::size_t at = list.rows.size();
      list.rows.push_back(pair);
      for (std::size_t row : row_line_pair(pair)) list.row_to_display[row] = at;
      for (std::size_t row : row_line_pair(pair)) add_row_extras(row);
    }
    deletions.clear();
    additions.clear();
  }
};

}  // namespace

// The line total of all hunks is needed first because colouring is decided for the whole diff:
// past kMaxHighlightedLines no row gets spans. An empty highlighter also turns it off.
FlatDiff flatten_diff(const FileDiff& diff, const LineHighlighter& highlight) {
  std::size_t total_lines = 0;
  for (const Hunk& hunk : diff.hunks) total_lines += hunk.lines.size();
  const bool colour = highlight && total_lines <= kMaxHighlightedLines;

  FlatDiff flat;
  flat.rows.reserve(total_lines + diff.hunks.size());
  for (const Hunk& hunk : diff.hunks) {
    // Stored before the header is pushed, so it points at the header row. Hunks of 3 and 2 lines
    // start at rows 0 and 4, with 7 rows in total.
    flat.hunk_starts.push_back(flat.rows.size());
    flat.rows.push_back(RowLine{hunk.header, {}, std::nullopt, std::nullopt, RowKind::HunkHeader});
    for (const DiffLine& line : hunk.lines) {
      RowLine row{expand_tabs(line.text), {}, line.old_line, line.new_line, row_kind(line.kind)};
      if (colour) row.spans = highlight(row.text);
      flat.rows.push_back(std::move(row));
    }
  }
  return flat;
}

// First sorts the notes under their rows, then walks the rows and emits entries, each row's notes
// straight after it. In split mode changed rows wait in two lists until a context row, a header or
// the end flushes them as pairs. By the return, `row_to_display` holds an entry for each row.
DisplayList display_rows(std::span<const RowLine> rows, bool split, std::span<const LineNote> notes,
                         std::optional<std::size_t> editor_row) {
  DisplayBuilder b;
  b.notes_under.resize(rows.size());
  b.list.row_to_display.assign(rows.size(), 0);
  b.editor_row = editor_row;

  const LineLookup lookup(rows);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    // Placed by the last line of the range, so the thread sits below all the lines it covers;
    // note_rows() uses the first line instead.
    if (auto row = lookup.find(notes[n].side, notes[n].end_line)) {
      b.notes_under[*row].push_back(n);
    } else {
      // The line is not among the loaded rows. The note is kept for the end of the list, so it
      // does not vanish from the view.
      b.orphans.push_back(n);
    }
  }

  std::vector<std::size_t> deletions;
  std::vector<std::size_t> additions;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowKind kind = rows[r].kind;
    if (!split || kind == RowKind::HunkHeader) {
      // Flushed before the header is added; otherwise the previous hunk's trailing changes would
      // land under this header and pair with its lines.
      if (split) b.pair_lines(deletions, additions);
      b.list.row_to_display[r] = b.list.rows.size();
      if (kind == RowKind::HunkHeader) {
        b.list.rows.push_back(HeaderEntry{r});
      } else {
        b.list.rows.push_back(LineEntry{r});
      }
      b.add_row_extras(r);
    } else if (kind == RowKind::Deletion) {
      deletions.push_back(r);
    } else if (kind == RowKind::Addition) {
      additions.push_back(r);
    } else {
      b.pair_lines(deletions, additions);
      b.list.row_to_display[r] = b.list.rows.size();
      // A context line is the same row on both sides, which is how row_line_pair() knows to return
      // it once.
      b.list.rows.push_back(PairEntry{r, r});
      b.add_row_extras(r);
    }
  }
  // Changes at the very end have no context row or header after them to flush them.
  b.pair_lines(deletions, additions);
  for (std::size_t note : b.orphans) b.list.rows.push_back(NoteEntry{note});
  // An editor anchored past the rows (the diff was reloaded shorter) stays reachable.
  if (editor_row && *editor_row >= rows.size()) b.list.rows.push_back(EditorEntry{});
  // The list is a member of a local, which a plain return would copy.
  return std::move(b.list);
}

// Old row first, so in a pair the deletion's notes come above the addition's. A context pair such
// as (7, 7) yields 7 once, which keeps its notes from being added twice.
std::vector<std::size_t> row_line_pair(const PairEntry& pair) {
  std::vector<std::size_t> out;
  if (pair.old_row) out.push_back(*pair.old_row);
  if (pair.new_row && pair.new_row != pair.old_row) out.push_back(*pair.new_row);
  return out;
}

// Pairs a note's index with the row where its range starts. Notes whose first line is not loaded
// are left out, so the result can be shorter than `notes`.
std::vector<std::pair<std::size_t, std::size_t>> note_rows(std::span<const LineNote> notes,
                                                           std::span<const RowLine> rows) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  const LineLookup lookup(rows);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    if (auto row = lookup.find(notes[n].side, notes[n].start_line)) out.emplace_back(n, *row);
  }
  return out;
}

std::vector<LineNote> open_notes(std::span<const LineNote> notes) {
  std::vector<LineNote> out;
  for (const LineNote& note : notes) {
    if (note.state == NoteState::Open) out.push_back(note);
  }
  return out;
}

// Same filter and order as open_notes(), so given the same notes the two results match index by
// index.
std::vector<std::string> open_note_ids(std::span<const LineNote> notes) {
  std::vector<std::string> out;
  for (const LineNote& note : notes) {
    if (note.state == NoteState::Open) out.push_back(note.id);
  }
  return out;
}

namespace {

// The row an entry stands for under the cursor: none for a note thread or the editor.
std::optional<std::size_t> cursor_row_of(const DisplayRow& entry, NoteSide side) {
  if (const auto* header = std::get_if<HeaderEntry>(&entry)) return header->row;
  if (const auto* line = std::get_if<LineEntry>(&entry)) return line->row;
  if (const auto* pair = std::get_if<PairEntry>(&entry)) {
    // Falls back to the other side when the wanted one is blank, so the cursor can stop on a pair
    // that has only a deletion or only an addition.
    const auto& first = side == NoteSide::Old ? pair->old_row : pair->new_row;
    const auto& other = side == NoteSide::Old ? pair->new_row : pair->old_row;
    return first ? first : other;
  }
  return std::nullopt;
}

}  // namespace

std::size_t move_cursor(const DisplayList& shown, std::size_t cursor, NoteSide side, int step) {
  if (cursor >= shown.row_to_display.size()) return cursor;
  std::size_t at = shown.row_to_display[cursor];
  std::size_t row = cursor;
  const int direction = step < 0 ? -1 : 1;
  for (int left = step < 0 ? -step : step; left > 0;) {
    // Tested before moving: `at` is unsigned, so going below 0 would wrap round to a huge index.
    if (direction < 0 ? at == 0 : at + 1 >= shown.rows.size()) break;
    at = direction < 0 ? at - 1 : at + 1;
    if (auto reached = cursor_row_of(shown.rows[at], side)) {
      row = *reached;
      --left;
    }
  }
  return row;
}

// Scans inwards from the chosen end, past any threads or editor there; empty when no entry stands
// for a row.
std::optional<std::size_t> edge_line(const DisplayList& shown, NoteSide side, bool end) {
  const std::size_t count = shown.rows.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (auto row = cursor_row_of(shown.rows[end ? count - 1 - i : i], side)) return row;
  }
  return std::nullopt;
}

// Switches to the partner row when the cursor's entry is a pair. With old row 4 and new row 5,
// cursor 4 on the New side gives row 5. If that side is blank, the cursor's own row stays.
CursorPlace line_at_cursor(const DisplayList& shown, std::size_t cursor, NoteSide side) {
  CursorPlace place{cursor, side};
  if (cursor >= shown.row_to_display.size()) return place;
  const std::size_t at = shown.row_to_display[cursor];
  if (at >= shown.rows.size()) return place;
  if (const auto* pair = std::get_if<PairEntry>(&shown.rows[at])) {
    const auto& wanted = side == NoteSide::Old ? pair->old_row : pair->new_row;
    if (wanted) place.row = *wanted;
  }
  return place;
}

}  // namespace korvo::gui::diff_model
