#include "korvo/gui/diff/file_list.h"

#include <fmt/format.h>

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/skeleton.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::diff {
namespace {

using diff_model::ChangedFile;
using diff_model::Layer;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

constexpr float kSkeletonWidths[] = {0.70f, 0.55f, 0.80f, 0.50f};
// The hover fill's corner class whose radius is G.
constexpr std::uint8_t kFileRowRadius = 2;

std::string layer_word(Layer layer) {
  return std::string(korvo_client::diff::layer_wire_name(layer));
}

std::string file_key_id(const char* prefix, const ChangedFile& file) {
  return fmt::format("{}{}-{}", prefix, layer_word(file.layer), file.path);
}

Element sized_text(std::string text, float size, style::Rgba color) {
  return korvo_ui::div()
      .flex_shrink_0()
      .text_size(px(size))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text(std::move(text)));
}

// A click handler that sends `command` on a left click and keeps the row's own click away.
template <class Command>
auto send_on_click(const DiffViewInputs& in, Command command) {
  return [on = in.on, command = std::move(command)](const korvo_ui::ClickEvent& click,
                                                    korvo_ui::EventContext& cx) {
    if (click.down.button != korvo_ui::MouseButton::Left) return;
    cx.stop_propagation();
    if (on) on(command, cx);
  };
}

std::pair<std::string, style::Rgba> status_letter(const style::Theme& theme,
                                                  const ChangedFile& file) {
  if (file.layer == Layer::Untracked) return {"?", theme.ok};
  if (file.layer == Layer::Conflict) return {file.status, theme.alert};
  if (file.status == "A") return {"A", theme.ok};
  if (file.status == "D") return {"D", theme.alert};
  return {file.status, theme.branch};
}

Element icon_control(const DiffViewInputs& in, std::string id, const char* icon,
                     std::string tooltip) {
  const float s = in.look.ui_size;
  // The kit's icon button draws its icon at 0.58 of its side; the icon is S − 2.
  return style::square_icon_button(std::move(id), style::icon_bytes(icon), style::ButtonKind::Ghost,
                                   in.look.theme, style::sized(s, -2) / 0.58f)
      .flex_shrink_0()
      .tooltip(style::text_tooltip(in.look.theme, std::move(tooltip), style::sized(s, -1)));
}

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

Element folder_row(const DiffViewInputs& in, Layer layer, const diff_model::TreeDirectory& dir) {
  diff_model::LayerPath key{layer, dir.path};
  style::TreeItem item;
  item.label = dir.name;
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

Element render_file_row(const DiffViewInputs& in, const ChangedFile& file, bool tree,
                        std::uint16_t depth) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  const bool selected = in.state.selection &&
                        in.state.selection->first == file.layer &&
                        in.state.selection->second == file.path;
  const bool viewed = counts_as_viewed(in.state, file);
  const auto slash = file.path.rfind('/');
  const std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);

  Element row = korvo_ui::div()
                    .id(file_key_id("korvo-diff-file-", file))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(rem(0.5))
                    .flex_shrink_0()
                    .h(px(style::sized(s, 19)))
                    .px(rem(0.5))
                    .rounded(px(style::corner_radius()))
                    .cursor_pointer();
  if (tree) row.ml(px(style::kTreeIndent * depth + style::kLeafIndent));
  row = style::tinted_child(std::move(row),
                            selected ? theme.panel : theme.panel.with_alpha_scaled(0),
                            selected ? theme.panel : theme.panel_dim, kFileRowRadius);

  auto [letter, letter_color] = status_letter(theme, file);
  row.child(korvo_ui::div()
                .w(px(style::sized(s, -1)))
                .flex_shrink_0()
                .text_size(px(style::sized(s, -1)))
                .text_color(style::to_hsla(letter_color))
                .child(korvo_ui::text(std::move(letter))));

  Element names = korvo_ui::div()
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(rem(0.5))
                      .flex_1()
                      .min_w_0()
                      .overflow_hidden()
                      .child(korvo_ui::div()
                                 .flex_shrink_0()
                                 .font_weight(selected ? 700 : 400)
                                 .text_color(style::to_hsla(viewed ? theme.muted : theme.panel_fg))
                                 .child(korvo_ui::text(name)));
  if (!tree) {
    names.child(korvo_ui::div()
                    .min_w_0()
                    .truncate()
                    .text_color(style::to_hsla(theme.muted))
                    .child(korvo_ui::text(slash == std::string::npos ? std::string()
                                                                     : file.path.substr(0, slash))));
  }
  row.child(std::move(names));

  const float small = style::sized(s, -2);
  if (file.notes != 0) {
    row.child(korvo_ui::div()
                  .flex_shrink_0()
                  .px(px(6))
                  .rounded(px(6))
                  .bg(style::to_hsla(theme.panel_dim))
                  .text_size(px(small))
                  .text_color(style::to_hsla(theme.panel_fg))
                  .child(korvo_ui::text(fmt::format("{} notes", file.notes))));
  }
  if (file.additions && *file.additions != 0) {
    row.child(sized_text(fmt::format("+{}", *file.additions), small, theme.ok));
  }
  if (file.deletions && *file.deletions != 0) {
    row.child(sized_text(fmt::format("\u2212{}", *file.deletions), small, theme.alert));
  }
  row.child(style::checkbox(file_key_id("korvo-diff-viewed-", file), viewed, "", theme, small)
                .tooltip(style::text_tooltip(theme, "Viewed", style::sized(s, -1)))
                .on_click(send_on_click(in, ViewedToggled{file.fingerprint})));
  if (file.layer != Layer::Conflict) {
    const bool unstage = file.layer == Layer::Staged;
    row.child(icon_control(in, file_key_id("korvo-diff-stage-", file), unstage ? "minus" : "plus",
                           unstage ? "Unstage" : "Stage")
                  .on_click(send_on_click(in, StagePressed{{file.layer, file.path}, unstage})));
  }
  if (file.layer == Layer::Worktree || file.layer == Layer::Untracked) {
    row.child(icon_control(in, file_key_id("korvo-diff-discard-", file), "undo-2",
                           "Discard changes")
                  .on_click(send_on_click(in, DiscardPressed{{file.layer, file.path}})));
  }
  return std::move(row).on_click(send_on_click(in, FileOpened{{file.layer, file.path}}));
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
  std::vector<ListLine> out;
  const auto& files = state.changes->files;
  const auto visible = diff_model::group_files(files, state.filter, state.search, state.viewed);
  const std::string search{korvo_client::unicode::trim_white_space(state.search)};
  if (!files.empty() && visible.empty()) {
    out.emplace_back(FilterMessage{search.empty() ? std::string("No files match this filter")
                                                  : "No files match \u201c" + search + "\u201d"});
  }
  for (Layer layer : diff_model::kGroupOrder) {
    const auto group = diff_model::files_of_layer(files, visible, layer);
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
    auto shown = std::make_shared<const std::vector<ListLine>>(list_lines(in.state));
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
  if (side_by_side) return std::move(list).w(px(width)).h_full();
  return std::move(list).w_full().h(px(stacked_height));
}

}  // namespace korvo::gui::diff
