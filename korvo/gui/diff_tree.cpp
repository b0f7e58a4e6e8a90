// korvo/gui/diff_tree.cpp — a layer's files as a directory tree: the rows of build_tree.
#include "korvo/gui/diff_model.h"

#include <algorithm>
#include <limits>
#include <map>

#include "korvo_client/unicode.h"

namespace korvo::gui::diff_model {
namespace {

// Directories and files sort by their names in lower case, by the full Unicode mapping.
std::string folded_key(std::string_view text) { return korvo_client::unicode::to_lower(text); }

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
      dirs.push_back({folded_key(name), name, child});
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](const Dir& a, const Dir& b) { return a.key < b.key; });
    std::vector<std::pair<std::string, std::size_t>> files;
    for (std::size_t file : nodes[node].files) {
      files.emplace_back(folded_key(ctx.files[file].path), file);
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

}  // namespace korvo::gui::diff_model
