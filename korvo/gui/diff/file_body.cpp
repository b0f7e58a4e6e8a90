/*
 * Turns the state in `DiffViewInputs` into the element tree of the selected file's pane, and keeps
 * no state of its own. `render_file_body` goes through guards from the outside in: is the list
 * read, is it empty, is a file selected, is it folded, and last which content fits. Clicks change
 * nothing here; the handlers pass a command to `in.on`, and the result shows when the body is
 * built again. The diff rows and the review come from the callbacks in `BodyParts`, which run only
 * once the data for the selected file has arrived.
 */
#include "korvo/gui/diff/file_body.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "korvo/gui/diff/diff_actions.h"
#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/diff/list_clicks.h"
#include "korvo/gui/style/appearance.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/checkbox.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/git_paths.h"

namespace korvo::gui::diff {
namespace {

namespace git_paths = korvo_client::git_paths;
using diff_model::ChangedFile;
using diff_model::DiffState;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;

Element body_notice(const DiffViewInputs& in, std::string text) {
  const style::Appearance appearance{"", std::nullopt, in.look.ui_size};
  return style::centered_notice(std::move(text), in.look.theme, appearance);
}

// Makes a click handler that sends one fixed command. It captures `in.on` and the command by value
// and not `in`, which is a reference that may be gone when the click comes. Other mouse buttons,
// and an `on` that is not set, do nothing.
template <class Command>
auto left_click_sends(const DiffViewInputs& in, Command command) {
  return [on = in.on, command = std::move(command)](const korvo_ui::ClickEvent& click,
                                                    korvo_ui::EventContext& cx) {
    if (click.down.button == korvo_ui::MouseButton::Left && on) on(command, cx);
  };
}

Element count_text(std::string text, float size, style::Rgba color) {
  return korvo_ui::div()
      .flex_shrink_0()
      .text_size(px(size))
      .text_color(style::to_hsla(color))
      .child(korvo_ui::text(std::move(text)));
}

// The current mode differs from the others by its bold label alone: it stays enabled, and a click
// on it sends `ModeChosen` again.
Element mode_button(const DiffViewInputs& in, const char* id, const char* label, ReviewMode mode,
                    ReviewMode current) {
  const float s = in.look.ui_size;
  Element text = korvo_ui::div().font_weight(mode == current ? 700 : 400).child(
      korvo_ui::text(label));
  return style::text_button(id, std::move(text), style::ButtonKind::Ghost, in.look.theme, true,
                            style::sized(s, -1), kDiffButtonHeight, kDiffButtonPadding)
      .on_click(left_click_sends(in, ModeChosen{mode}));
}

// The directory (muted, cut when it does not fit) and then the name, both as git quotes them.
Element header_path(const DiffViewInputs& in, const std::string& path) {
  const style::Theme& theme = in.look.theme;
  // The last slash splits the path, and the slash stays with the directory: "src/gui/a.txt" has it
  // at 7 and gives "src/gui/" and "a.txt". The name must not shrink, so a narrow header cuts the
  // directory first.
  const auto slash = path.rfind('/');
  Element title = korvo_ui::div()
                      .flex()
                      .flex_row()
                      .min_w_0()
                      .text_size(px(style::sized(in.look.ui_size, -1)));
  // A path with no slash has no directory part, and one whose last slash is its first character
  // shows just the name, without a lone "/" before it.
  if (slash != std::string::npos && slash != 0) {
    title.child(korvo_ui::div()
                    .min_w_0()
                    .truncate()
                    .text_color(style::to_hsla(theme.muted))
                    .child(korvo_ui::text(git_paths::shown(path.substr(0, slash + 1)))));
  }
  return std::move(title).child(
      korvo_ui::div()
          .flex_shrink_0()
          .text_color(style::to_hsla(theme.panel_fg))
          .child(korvo_ui::text(
              git_paths::shown(slash == std::string::npos ? path : path.substr(slash + 1)))));
}

Element file_header(const DiffViewInputs& in, const ChangedFile& file, bool folded,
                    bool review) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  const DiffState& state = in.state;
  // The fold handler sits on the title and not on the whole header, so the buttons added beside it
  // are outside its click area. `flex_1` with `min_w_0` lets the title take the spare width and
  // still shrink below its text.
  Element title = korvo_ui::div()
                      .id("korvo-diff-file-fold")
                      .flex()
                      .flex_row()
                      .items_center()
                      .gap(rem(0.5))
                      .flex_1()
                      .min_w_0()
                      .cursor_pointer()
                      .child(style::disclosure_chevron("korvo-diff-file-chevron", !folded,
                                                       state.animate_chevron, theme.muted,
                                                       style::sized(s, -1)))
                      .child(header_path(in, file.path))
                      .on_click(left_click_sends(in, FoldToggled{}));
  Element header = korvo_ui::div()
                       .flex()
                       .flex_row()
                       .items_center()
                       .gap(rem(0.5))
                       .flex_shrink_0()
                       .px(rem(0.75))
                       .py(rem(0.25))
                       .border_b(1)
                       .border_color(style::to_hsla(theme.border))
                       .child(std::move(title));
  const float small = style::sized(s, -2);
  // A count is tested for being present, not for being non-zero: 0 shows as "+0", while a count
  // that is not known shows nothing.
  if (file.additions) {
    header.child(count_text(fmt::format("+{}", *file.additions), small, theme.ok));
  }
  if (file.deletions) {
    header.child(count_text(fmt::format("\u2212{}", *file.deletions), small, theme.alert));
  }
  const bool qualifies = qualifies_for_review(file);
  // Notes on a file in review are written in the review itself, so the header's button goes away
  // there.
  if (!review) {
    header.child(style::square_icon_button("korvo-diff-comment", style::icon_bytes("message-square"),
                                           style::ButtonKind::Ghost, theme, kDiffButtonHeight)
                     .tooltip(style::text_tooltip(theme, "Comment", style::sized(s, -1)))
                     .on_click(left_click_sends(in, CommentPressed{})));
  }
  // This depends on `qualifies` and not on `review`: in the plain diff of a Markdown file the
  // buttons must stay, or there would be no way back to the review.
  if (qualifies) {
    const ReviewMode current = review_mode(state);
    header.child(mode_button(in, "korvo-diff-view-changed", "Changed", ReviewMode::Changed, current))
        .child(mode_button(in, "korvo-diff-view-full", "Full", ReviewMode::Full, current))
        .child(mode_button(in, "korvo-diff-view-patch", "Diff", ReviewMode::Diff, current));
  }
  // The command carries the fingerprint of the file as it was drawn, not its path.
  header.child(style::checkbox("korvo-diff-viewed", counts_as_viewed(state, file), "Viewed", theme,
                               style::sized(s, -1))
                   .on_click(left_click_sends(in, ViewedToggled{file.fingerprint})));
  return header;
}

// The preview in the state may still be that of another file, so its layer and path are compared
// with the selected file before anything of it is shown. The order matters: `content` holds either
// the text or an error, and it may be read as text only after the error case has returned.
Element review_content(const DiffViewInputs& in, const BodyParts& parts,
                       const ChangedFile& file) {
  const auto& preview = in.state.preview;
  if (!preview || preview->key.layer != file.layer || preview->key.path != file.path) {
    return body_notice(in, "Loading preview…");
  }
  if (!preview->content) return body_notice(in, "Could not read this file: " + preview->content.error());
  Element column = korvo_ui::div().flex().flex_col().flex_1().min_h_0();
  if (preview->content->truncated) {
    column.child(render_truncated_notice(in.look.theme.alert, style::sized(in.look.ui_size, -2)));
  }
  // Without a callback the column stays empty apart from the notice. `min_h_0` lets the wrapper
  // shrink to the height left over, so that long content scrolls inside it and does not push the
  // pane taller.
  if (parts.review) column.child(korvo_ui::div().flex().flex_col().flex_1().min_h_0().child(parts.review()));
  return column;
}

// Picks a message or the rows by what is loaded. A diff left from the file selected before counts
// as not loaded. When there are no hunks the binary flag is tested ahead of the conflict layer, so
// a binary file in conflict reads "Binary file: no text diff".
Element file_content(const DiffViewInputs& in, const BodyParts& parts, const ChangedFile& file) {
  const auto& loaded = in.state.loaded;
  const bool loaded_here =
      loaded && loaded->key.layer == file.layer && loaded->key.path == file.path;
  if (!loaded_here) return body_notice(in, file.binary ? "Binary file" : "Loading diff…");
  if (loaded->diff.hunks.empty()) {
    if (file.binary) return body_notice(in, "Binary file: no text diff");
    if (file.layer == diff_model::Layer::Conflict) {
      return body_notice(in, "Unresolved conflict: resolve it in the file");
    }
    return body_notice(in, "No textual changes");
  }
  Element column = korvo_ui::div().flex().flex_col().flex_1().min_h_0();
  // The warning goes above the rows and does not replace them: what did arrive of the patch is
  // still shown.
  if (loaded->diff.truncated) {
    column.child(korvo_ui::div()
                     .flex_shrink_0()
                     .py(rem(0.25))
                     .px(rem(1))
                     .text_color(style::to_hsla(in.look.theme.alert))
                     .child(korvo_ui::text(patch_truncation_text(loaded->diff.omitted_lines))));
  }
  if (parts.rows) column.child(korvo_ui::div().flex().flex_col().flex_1().min_h_0().child(parts.rows()));
  return column;
}

Element empty_state(const DiffViewInputs& in) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  return korvo_ui::div()
      .flex()
      .flex_col()
      .flex_1()
      .items_center()
      .justify_center()
      .gap(rem(0.75))
      .child(style::icon("git-compare")
                 .size(px(style::sized(s, 9)))
                 .text_color(style::to_hsla(theme.muted)))
      .child(style::section_title(theme, "No changes", s))
      .child(korvo_ui::div()
                 .text_color(style::to_hsla(theme.muted))
                 .child(korvo_ui::text("Staged, working-tree, and untracked changes appear here.")));
}

}  // namespace

std::string patch_truncation_text(std::uint32_t omitted_lines) {
  std::string text = "TRUNCATED: the daemon bounded this patch";
  if (omitted_lines != 0) text += fmt::format(" and dropped {} lines", omitted_lines);
  return text;
}

// The order of the guards matters: `changes` is dereferenced right after the first, and
// `selected_file` may give null although the list has files, for instance when nothing is
// selected. The header is added before the fold test, so a folded file keeps the chevron that
// opens it again.
Element render_file_body(const DiffViewInputs& in, const BodyParts& parts) {
  const DiffState& state = in.state;
  Element body = korvo_ui::div().flex().flex_col().size_full().min_w_0().min_h_0();
  if (!state.changes) {
    return std::move(body).child(body_notice(
        in, state.list_error ? "Could not read changes: " + *state.list_error : "Reading changes…"));
  }
  if (state.changes->files.empty()) return std::move(body).child(empty_state(in));
  const ChangedFile* file = selected_file(state);
  if (!file) return std::move(body).child(body_notice(in, "Nothing matches this filter"));

  // Folding is kept by layer and path together, so a file that is both staged and changed in the
  // working tree folds separately in each group.
  const bool folded = state.folded.contains({file->layer, file->path});
  // `markdown_preview` belongs to the whole view and may be set while a file that cannot be
  // reviewed is selected; such a file gets its plain diff.
  const bool review = state.markdown_preview && qualifies_for_review(*file);
  body.child(file_header(in, *file, folded, review));
  if (folded) return body;
  if (review) return std::move(body).child(review_content(in, parts, *file));
  return std::move(body).child(file_content(in, parts, *file));
}

}  // namespace korvo::gui::diff
