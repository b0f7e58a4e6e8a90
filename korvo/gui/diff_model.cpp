// korvo/gui/diff_model.cpp — grouping, the layer trees, flattening and the display list.
#include "korvo/gui/diff_model.h"

#include <algorithm>
#include <limits>
#include <map>
#include <unordered_map>

#include "korvo_client/unicode.h"

namespace korvo::gui::diff_model {
namespace {

// Paths and search words are compared in lower case, by the full Unicode mapping.
std::string lowercase(std::string_view text) { return korvo_client::unicode::to_lower(text); }

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::vector<std::string> search_words(std::string_view search) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < search.size()) {
    while (i < search.size() && is_space(search[i])) ++i;
    std::size_t start = i;
    while (i < search.size() && !is_space(search[i])) ++i;
    if (i > start) words.push_back(lowercase(search.substr(start, i - start)));
  }
  return words;
}

bool is_blank(std::string_view text) { return std::all_of(text.begin(), text.end(), is_space); }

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

std::uint16_t saturated_depth(std::size_t depth) {
  return static_cast<std::uint16_t>(
      std::min<std::size_t>(depth, std::numeric_limits<std::uint16_t>::max()));
}

// Directories live in one flat vector and name their children by index, so a hostile path with
// a great many components is neither built nor torn down by recursion.
struct DirNode {
  std::map<std::string, std::size_t, std::less<>> dirs;  // name -> node index
  std::vector<std::size_t> files;                        // file indices
};

struct TreeContext {
  std::span<const ChangedFile> files;
  Layer layer;
  const std::set<LayerPath>& collapsed;
  bool force_expand;
};

// Appends the rows of `root`'s contents at depth 0, walking with an explicit stack: every
// directory's subdirectories by lowercased name, then its files by lowercased path; a directory
// holding no files and a single subdirectory is merged with it into one row.
void flatten_tree(const std::vector<DirNode>& nodes, const TreeContext& ctx,
                  std::vector<TreeRow>& out) {
  // A pending item: a directory to show (node, its parent path, depth), or a file row.
  struct Item {
    bool is_file;
    std::size_t index;  // node or file index
    std::string parent_path;
    std::string name;
    std::size_t depth;
  };
  std::vector<Item> stack;
  // Pushes a directory's contents so that they pop in display order.
  auto push_contents = [&](std::size_t node, const std::string& path, std::size_t depth) {
    struct Dir {
      std::string key, name;
      std::size_t child;
    };
    std::vector<Dir> dirs;
    for (const auto& [name, child] : nodes[node].dirs)
      dirs.push_back({lowercase(name), name, child});
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](const Dir& a, const Dir& b) { return a.key < b.key; });
    std::vector<std::pair<std::string, std::size_t>> files;
    for (std::size_t file : nodes[node].files) {
      files.emplace_back(lowercase(ctx.files[file].path), file);
    }
    std::stable_sort(files.begin(), files.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
      stack.push_back({true, it->second, {}, {}, depth});
    }
    for (auto it = dirs.rbegin(); it != dirs.rend(); ++it) {
      stack.push_back({false, it->child, path, it->name, depth});
    }
  };

  push_contents(0, "", 0);
  while (!stack.empty()) {
    Item item = std::move(stack.back());
    stack.pop_back();
    if (item.is_file) {
      out.push_back(TreeFile{item.index, saturated_depth(item.depth)});
      continue;
    }
    std::size_t node = item.index;
    std::string name = std::move(item.name);
    while (nodes[node].files.empty() && nodes[node].dirs.size() == 1) {
      const auto& [child_name, child] = *nodes[node].dirs.begin();
      name += '/';
      name += child_name;
      node = child;
    }
    std::string path = item.parent_path.empty() ? name : item.parent_path + '/' + name;
    bool expanded = ctx.force_expand || !ctx.collapsed.contains(LayerPath{ctx.layer, path});
    out.push_back(TreeDirectory{path, name, saturated_depth(item.depth), expanded});
    if (expanded) push_contents(node, path, item.depth + 1);
  }
}

// The first non-header row carrying each line number, per side, so that placing many notes on a
// long diff stays linear.
class LineLookup {
 public:
  explicit LineLookup(std::span<const RowLine> rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].kind == RowKind::HunkHeader) continue;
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

  void add_row_extras(std::size_t row) {
    for (std::size_t note : notes_under[row]) list.rows.push_back(NoteEntry{note});
    if (editor_row == row) list.rows.push_back(EditorEntry{});
  }

  // Pairs the pending deletions and additions by position, each pair followed by its rows' notes.
  void pair_lines(std::vector<std::size_t>& deletions, std::vector<std::size_t>& additions) {
    const std::size_t count = std::max(deletions.size(), additions.size());
    for (std::size_t i = 0; i < count; ++i) {
      PairEntry pair;
      if (i < deletions.size()) pair.old_row = deletions[i];
      if (i < additions.size()) pair.new_row = additions[i];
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

FlatDiff flatten_diff(const FileDiff& diff, const LineHighlighter& highlight) {
  std::size_t total_lines = 0;
  for (const Hunk& hunk : diff.hunks) total_lines += hunk.lines.size();
  const bool colour = highlight && total_lines <= kMaxHighlightedLines;

  FlatDiff flat;
  flat.rows.reserve(total_lines + diff.hunks.size());
  for (const Hunk& hunk : diff.hunks) {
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

bool file_matches(const ChangedFile& file, Layer layer, FileFilter filter, std::string_view search,
                  const ViewedSet& viewed) {
  if (file.layer != layer) return false;
  switch (filter) {
    case FileFilter::All:
      break;
    case FileFilter::Unviewed:
      if (file.viewed || viewed.contains(file.fingerprint)) return false;
      break;
    case FileFilter::ModifiedSinceReview:
      if (!file.modified_since_review) return false;
      break;
    case FileFilter::WithNotes:
      if (file.notes == 0) return false;
      break;
  }
  const auto words = search_words(search);
  if (words.empty()) return true;
  const std::string path = lowercase(file.path);
  const std::string old_path = file.old_path != file.path ? lowercase(file.old_path) : "";
  for (const std::string& word : words) {
    bool found = path.find(word) != std::string::npos ||
                 (!old_path.empty() && old_path.find(word) != std::string::npos);
    if (!found) return false;
  }
  return true;
}

std::vector<std::size_t> group_files(std::span<const ChangedFile> files, FileFilter filter,
                                     std::string_view search, const ViewedSet& viewed) {
  std::vector<std::size_t> out;
  for (Layer layer : kGroupOrder) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      if (file_matches(files[i], layer, filter, search, viewed)) out.push_back(i);
    }
  }
  return out;
}

std::vector<std::size_t> files_of_layer(std::span<const ChangedFile> files,
                                        std::span<const std::size_t> indices, Layer layer) {
  std::vector<std::size_t> out;
  for (std::size_t i : indices) {
    if (i < files.size() && files[i].layer == layer) out.push_back(i);
  }
  return out;
}

std::vector<TreeRow> build_tree(std::span<const ChangedFile> files,
                                std::span<const std::size_t> indices, Layer layer,
                                const std::set<LayerPath>& collapsed, bool force_expand) {
  std::vector<DirNode> nodes(1);
  for (std::size_t index : indices) {
    if (index >= files.size()) continue;
    std::string_view path = files[index].path;
    std::size_t node = 0;
    for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos;) {
      std::string_view name = path.substr(0, slash);
      path.remove_prefix(slash + 1);
      auto it = nodes[node].dirs.find(name);
      if (it == nodes[node].dirs.end()) {
        nodes.emplace_back();
        it = nodes[node].dirs.emplace(std::string(name), nodes.size() - 1).first;
      }
      node = it->second;
    }
    nodes[node].files.push_back(index);
  }
  std::vector<TreeRow> rows;
  flatten_tree(nodes, TreeContext{files, layer, collapsed, force_expand}, rows);
  return rows;
}

DisplayList display_rows(std::span<const RowLine> rows, bool split, std::span<const LineNote> notes,
                         std::optional<std::size_t> editor_row) {
  DisplayBuilder b;
  b.notes_under.resize(rows.size());
  b.list.row_to_display.assign(rows.size(), 0);
  b.editor_row = editor_row;

  const LineLookup lookup(rows);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    if (auto row = lookup.find(notes[n].side, notes[n].end_line)) {
      b.notes_under[*row].push_back(n);
    } else {
      b.orphans.push_back(n);
    }
  }

  std::vector<std::size_t> deletions;
  std::vector<std::size_t> additions;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const RowKind kind = rows[r].kind;
    if (!split || kind == RowKind::HunkHeader) {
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
      b.list.rows.push_back(PairEntry{r, r});
      b.add_row_extras(r);
    }
  }
  b.pair_lines(deletions, additions);
  for (std::size_t note : b.orphans) b.list.rows.push_back(NoteEntry{note});
  // An editor anchored past the rows (the diff was reloaded shorter) stays reachable.
  if (editor_row && *editor_row >= rows.size()) b.list.rows.push_back(EditorEntry{});
  return std::move(b.list);
}

std::vector<std::size_t> row_line_pair(const PairEntry& pair) {
  std::vector<std::size_t> out;
  if (pair.old_row) out.push_back(*pair.old_row);
  if (pair.new_row && pair.new_row != pair.old_row) out.push_back(*pair.new_row);
  return out;
}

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

std::vector<std::string> open_note_ids(std::span<const LineNote> notes) {
  std::vector<std::string> out;
  for (const LineNote& note : notes) {
    if (note.state == NoteState::Open) out.push_back(note.id);
  }
  return out;
}

std::vector<std::size_t> visible_files(const DiffState& state) {
  if (!state.changes) return {};
  const auto& files = state.changes->files;
  auto grouped = group_files(files, state.filter, state.search, state.viewed);
  if (state.display == FileDisplay::List) return grouped;
  const bool force_expand = !is_blank(state.search);
  std::vector<std::size_t> out;
  for (Layer layer : kGroupOrder) {
    auto of_layer = files_of_layer(files, grouped, layer);
    for (const TreeRow& row : build_tree(files, of_layer, layer, state.collapsed, force_expand)) {
      if (const auto* file = std::get_if<TreeFile>(&row)) out.push_back(file->file);
    }
  }
  return out;
}

void refresh_file_notes(DiffState& state) {
  state.file_notes.clear();
  if (state.selection) {
    for (const LineNote& note : state.notes) {
      if (note.layer == state.selection->first && note.path == state.selection->second) {
        state.file_notes.push_back(note);
      }
    }
  }
  ++state.notes_revision;
}

std::optional<std::size_t> note_at_cursor(const DiffState& state) {
  if (!state.loaded) return std::nullopt;
  const auto& rows = state.loaded->flat.rows;
  if (state.cursor >= rows.size()) return std::nullopt;
  const RowLine& row = rows[state.cursor];
  for (std::size_t n = 0; n < state.file_notes.size(); ++n) {
    const LineNote& note = state.file_notes[n];
    const auto& number = note.side == NoteSide::Old ? row.old_line : row.new_line;
    if (number && note.start_line <= *number && *number <= note.end_line) return n;
  }
  return std::nullopt;
}

namespace {

// The row an entry stands for under the cursor: none for a note thread or the editor.
std::optional<std::size_t> cursor_row_of(const DisplayRow& entry, NoteSide side) {
  if (const auto* header = std::get_if<HeaderEntry>(&entry)) return header->row;
  if (const auto* line = std::get_if<LineEntry>(&entry)) return line->row;
  if (const auto* pair = std::get_if<PairEntry>(&entry)) {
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
    if (direction < 0 ? at == 0 : at + 1 >= shown.rows.size()) break;
    at = direction < 0 ? at - 1 : at + 1;
    if (auto reached = cursor_row_of(shown.rows[at], side)) {
      row = *reached;
      --left;
    }
  }
  return row;
}

std::optional<std::size_t> edge_line(const DisplayList& shown, NoteSide side, bool end) {
  const std::size_t count = shown.rows.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (auto row = cursor_row_of(shown.rows[end ? count - 1 - i : i], side)) return row;
  }
  return std::nullopt;
}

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
