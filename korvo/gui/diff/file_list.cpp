/*
 * Builds the list of changed files beside or above the diff. `list_lines` first flattens the
 * change list into plain records, after filter, search, grouping by layer and the choice of list
 * or tree; `render_line` then turns one record into an element when the virtual list asks for that
 * index. While no change list has been read, skeleton rows take its place. The number of records
 * and the item count of the caller's list state must agree, so `render_file_list` matches them
 * before it builds the list.
 */
#include "korvo/gui/diff/file_list.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/diff/list_parts.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/git_paths.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::diff {
namespace {

using diff_model::Layer;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// Each is a fraction of the row's width, and there is one skeleton row for each entry.
constexpr float kSkeletonWidths[] = {0.70f, 0.55f, 0.80f, 0.50f};

Element skeleton_rows(const DiffViewInputs& in) {
  const float s = in.look.ui_size;
  Element column = korvo_ui::div().flex().flex_col().p(rem(0.5)).gap(rem(0.25));
  for (std::size_t i = 0; i < std::size(kSkeletonWidths); ++i) {
    column.child(korvo_ui::div()
                     .flex()
                     .items_center()
                     .h(px(style::sized(s, 15)))
                     .px(rem(0.5))
                     .child(style::skeleton(fmt::format("korvo-diff-skeleton-{}", i),
                                            in.look.theme, korvo_ui::relative(kSkeletonWidths[i]),
                                            style::sized(s, 0))));
  }
  return column;
}

// `count` is the number of files that pass the filter and search, not all files of the layer.
Element group_header(const DiffViewInputs& in, Layer layer, std::size_t count) {
  const style::Theme& theme = in.look.theme;
  return korvo_ui::div()
      .flex()
      .flex_row()
      .items_center()
      .gap(rem(0.5))
      .pt(rem(0.25))
      .child(korvo_ui::div()
                 .font_weight(700)
                 .text_size(px(style::sized(in.look.ui_size, -2)))
                 .text_color(style::to_hsla(theme.muted))
                 .child(korvo_ui::text(layer_heading(layer))))
      .child(sized_text(std::to_string(count), style::sized(in.look.ui_size, -2), theme.muted));
}

// Layer and path together name a folder, both in the element id and in the command, so "src" under
// STAGED and "src" under CHANGES are told apart. The key is compared with the focused folder
// before it is moved into the command.
Element folder_row(const DiffViewInputs& in, Layer layer, const diff_model::TreeDirectory& dir) {
  diff_model::LayerPath key{layer, dir.path};
  style::TreeItem item;
  item.label = korvo_client::git_paths::shown(dir.name);
  item.depth = dir.depth;
  item.open = dir.expanded;
  item.selected = in.state.focused_folder == key;
  const style::Appearance appearance{"", std::nullopt, in.look.ui_size};
  return style::tree_item(fmt::format("korvo-diff-folder-{}-{}", layer_word(layer), dir.path),
                          item, in.look.theme, appearance)
      .on_click(send_on_click(in, FolderToggled{std::move(key)}));
}

}  // namespace

const char* layer_heading(Layer layer) {
  switch (layer) {
    case Layer::Conflict:
      return "CONFLICTS";
    case Layer::Staged:
      return "STAGED";
    case Layer::Worktree:
      return "CHANGES";
    case Layer::Untracked:
      return "UNTRACKED";
  }
  return "";
}

namespace {

// One line of the list: the empty-filter message, a group's header, a file or a directory.
struct FilterMessage {
  std::string text;
};
struct GroupHeader {
  Layer layer;
  std::size_t count = 0;
};
// The index fits just the change list the lines were made from. `depth` matters for the tree; the
// flat list passes 0.
struct FileLine {
  std::size_t file = 0;  // into the change list's files
  bool tree = false;
  std::uint16_t depth = 0;
};
struct FolderLine {
  Layer layer;
  diff_model::TreeDirectory dir;
};
using ListLine = std::variant<FilterMessage, GroupHeader, FileLine, FolderLine>;

// The lines the list shows for the change list, in order.
std::vector<ListLine> list_lines(const diff_model::DiffState& state) {
  // Needs `state.changes` to be set. With two staged files and one in the working tree, the flat
  // display gives five lines: header, file, file, header, file.
  std::vector<ListLine> out;
  const auto& files = state.changes->files;
  const auto visible = diff_model::group_files(files, state.filter, state.search, state.viewed);
  // Trimmed, so that a search of blanks alone counts as no search, both for the message and for
  // the flag given to `build_tree`.
  const std::string search{korvo_client::unicode::trim_white_space(state.search)};
  // The message is for files that exist but are hidden; an empty change list gives no lines at
  // all.
  if (!files.empty() && visible.empty()) {
    out.emplace_back(FilterMessage{search.empty() ? std::string("No files match this filter")
                                                  : "No files match \u201c" + search + "\u201d"});
  }
  for (Layer layer : diff_model::kGroupOrder) {
    const auto group = diff_model::files_of_layer(files, visible, layer);
    // A layer with nothing visible gets no header either.
    if (group.empty()) continue;
    out.emplace_back(GroupHeader{layer, group.size()});
    if (state.display == diff_model::FileDisplay::List) {
      for (std::size_t index : group) out.emplace_back(FileLine{index, false, 0});
      continue;
    }
    for (auto& entry :
         diff_model::build_tree(files, group, layer, state.collapsed, !search.empty())) {
      if (auto* dir = std::get_if<diff_model::TreeDirectory>(&entry)) {
        out.emplace_back(FolderLine{layer, std::move(*dir)});
      } else {
        const auto& leaf = std::get<diff_model::TreeFile>(entry);
        out.emplace_back(FileLine{leaf.file, true, leaf.depth});
      }
    }
  }
  return out;
}

Element render_line(const DiffViewInputs& in, const ListLine& line) {
  if (const auto* message = std::get_if<FilterMessage>(&line)) {
    return korvo_ui::div()
        .text_color(style::to_hsla(in.look.theme.muted))
        .child(korvo_ui::text(message->text));
  }
  if (const auto* header = std::get_if<GroupHeader>(&line)) {
    return group_header(in, header->layer, header->count);
  }
  if (const auto* folder = std::get_if<FolderLine>(&line)) {
    return folder_row(in, folder->layer, folder->dir);
  }
  // The last alternative is taken without a test. A new kind of line needs its own branch above,
  // or `std::get` throws `std::bad_variant_access` here.
  const auto& file = std::get<FileLine>(line);
  return render_file_row(in, in.state.changes->files[file.file], file.tree, file.depth);
}

}  // namespace

Element render_file_list(const DiffViewInputs& in, korvo_ui::ListState lines, bool side_by_side,
                         float width, float stacked_height) {
  Element list;
  if (!in.state.changes) {
    list = korvo_ui::div().overflow_y_scroll().child(skeleton_rows(in));
  } else {
    // The list calls its callback later, one index at a time, so the lines are shared with the
    // callback and const; a local vector would be gone by then.
    auto shown = std::make_shared<const std::vector<ListLine>>(list_lines(in.state));
    // The callback indexes without a bounds check, so an old, larger item count would read past
    // the end. With an equal count the list state is left as it is.
    if (lines.item_count() != shown->size()) lines.reset(shown->size());
    list = korvo_ui::list(lines,
                          [in, shown](std::size_t i, korvo_ui::Window&) {
                            // The gap between lines, below each.
                            return korvo_ui::div().flex().flex_col().pb(rem(0.25)).child(
                                render_line(in, (*shown)[i]));
                          })
               .p(rem(0.5));
  }
  list.id("korvo-diff-files").flex_shrink_0();
  // Side by side, the width is fixed and the height fills the parent; stacked, it is the other way
  // round, with `stacked_height`.
  if (side_by_side) return std::move(list).w(px(width)).h_full();
  return std::move(list).w_full().h(px(stacked_height));
}

}  // namespace korvo::gui::diff
