// korvo/gui/diff_model.cpp — grouping, the layer trees, and the files and notes the view shows;
// the loaded file's rows, display list and cursor are in diff_display.cpp.
#include "korvo/gui/diff_model.h"

#include <algorithm>
#include <limits>
#include <map>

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

}  // namespace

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

}  // namespace korvo::gui::diff_model
