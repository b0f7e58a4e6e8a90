// korvo/gui/diff/file_row.cpp — one changed file's row of the Changes view's list (file_list.h).
#include "korvo/gui/diff/file_list.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "korvo/gui/diff/list_parts.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/fill.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/git_paths.h"

namespace korvo::gui::diff {
namespace {

using diff_model::ChangedFile;
using diff_model::Layer;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

// The hover fill's corner class whose radius is G.
constexpr std::uint8_t kFileRowRadius = 2;

// The layer is part of the id because one path can be listed in two layers at once, as staged and
// as changed, and the two rows need ids of their own. File x in the staged layer gives
// "korvo-diff-stage-staged-x".
std::string file_key_id(const char* prefix, const ChangedFile& file) {
  return fmt::format("{}{}-{}", prefix, layer_word(file.layer), file.path);
}

// The layer is tested before the status, so an untracked file shows a question mark whatever its
// status says. Text other than a plain A or D, such as M or AM, is shown whole in the branch
// colour.
std::pair<std::string, style::Rgba> status_letter(const style::Theme& theme,
                                                  const ChangedFile& file) {
  if (file.layer == Layer::Untracked) return {"?", theme.ok};
  if (file.layer == Layer::Conflict) return {file.status, theme.alert};
  if (file.status == "A") return {"A", theme.ok};
  if (file.status == "D") return {"D", theme.alert};
  return {file.status, theme.branch};
}

// Returns the button without a click; the caller adds its own. With S at 14 the icon is 12, so the
// side is 12 / 0.58, about 20.7.
Element icon_control(const DiffViewInputs& in, std::string id, const char* icon,
                     std::string tooltip) {
  const float s = in.look.ui_size;
  // The kit's icon button draws its icon at 0.58 of its side; the icon is S − 2.
  return style::square_icon_button(std::move(id), style::icon_bytes(icon), style::ButtonKind::Ghost,
                                   in.look.theme, style::sized(s, -2) / 0.58f)
      .flex_shrink_0()
      .tooltip(style::text_tooltip(in.look.theme, std::move(tooltip), style::sized(s, -1)));
}

}  // namespace

// Builds the row from left to right: letter, name and directory, notes, counts, viewed box, stage,
// discard. Only the names give way when space is short; the other parts keep their width. No state
// changes here: clicks are sent on as messages.
Element render_file_row(const DiffViewInputs& in, const ChangedFile& file, bool tree,
                        std::uint16_t depth) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  // The selection may be unset, so it is tested before it is read. Layer and path must both match,
  // or the staged and changed rows of one path would light up together.
  const bool selected = in.state.selection &&
                        in.state.selection->first == file.layer &&
                        in.state.selection->second == file.path;
  const bool viewed = counts_as_viewed(in.state, file);
  // "src/x.c" splits into x.c and src. Without a slash the whole path is the name and the
  // directory is empty.
  const auto slash = file.path.rfind('/');
  // Shown as git quotes them: a name with a line feed stays on its row.
  const std::string name = korvo_client::git_paths::shown(
      slash == std::string::npos ? file.path : file.path.substr(slash + 1));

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
  // The margin moves the row's own left edge: at depth 2 it is 14 × 2 + 16 = 44 px.
  if (tree) row.ml(px(style::kTreeIndent * depth + style::kLeafIndent));
  // A selected row gets the same colour twice, so hovering does not change it. The others rest on
  // a fully transparent fill.
  row = style::tinted_child(std::move(row),
                            selected ? theme.panel : theme.panel.with_alpha_scaled(0),
                            selected ? theme.panel : theme.panel_dim, kFileRowRadius);

  auto [letter, letter_color] = status_letter(theme, file);
  // A fixed width, so names start at the same place whether the letter is one character or two.
  row.child(korvo_ui::div()
                .w(px(style::sized(s, -1)))
                .flex_shrink_0()
                .text_size(px(style::sized(s, -1)))
                .text_color(style::to_hsla(letter_color))
                .child(korvo_ui::text(std::move(letter))));

  // A zero minimum width lets this box become narrower than its text. The name does not shrink, so
  // the directory is cut first and the name is clipped only after that.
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
                    .child(korvo_ui::text(slash == std::string::npos
                                              ? std::string()
                                              : korvo_client::git_paths::shown(
                                                    file.path.substr(0, slash)))));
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
  // An unset count and a count of 0 both leave the number out.
  if (file.additions && *file.additions != 0) {
    row.child(sized_text(fmt::format("+{}", *file.additions), small, theme.ok));
  }
  if (file.deletions && *file.deletions != 0) {
    row.child(sized_text(fmt::format("\u2212{}", *file.deletions), small, theme.alert));
  }
  // Sends the fingerprint, the same key counts_as_viewed looks up in the local marks.
  row.child(style::checkbox(file_key_id("korvo-diff-viewed-", file), viewed, "", theme, small)
                .tooltip(style::text_tooltip(theme, "Viewed", style::sized(s, -1)))
                .on_click(send_on_click(in, ViewedToggled{file.fingerprint})));
  // The flag sent with the press decides the direction: true takes a staged file out, false stages
  // it.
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
  // This click covers the whole row; the list test expects a press on one of the controls not to
  // open the file as well.
  return std::move(row).on_click(send_on_click(in, FileOpened{{file.layer, file.path}}));
}

}  // namespace korvo::gui::diff
