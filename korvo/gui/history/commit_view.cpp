/*
 * Draws the commit view one row at a time. render_commit_row() takes a position in the row list
 * and passes the row to the builder for its kind. Hunk headers, lines and notices carry their own
 * content, while the commit header and the file headers are read from the record beside the rows,
 * so rows and record must belong to the same commit. Folding is only read here: a click on a file
 * header is reported through the caller's toggle_file, and the view changes when new inputs are
 * drawn.
 */
#include "korvo/gui/history/commit_view.h"

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "korvo/gui/diff/diff_rows.h"
#include "korvo/gui/history/history_texts.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/overloaded.h"

namespace korvo::gui::history {
namespace {

using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::to_hsla;

// Takes the element by value and gives it back, so callers must go on with the result.
Element code_font(Element e, const diff::RowLook& look) {
  return std::move(e).font_family(look.code_family).text_size(px(style::sized(look.ui_size, -1)));
}

Element header_row(const CommitViewInputs& in) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  const auto& view = in.commit.view;
  const MessageParts message = split_message(view.message);
  Element column = korvo_ui::div()
                       .id("korvo-git-commit-header")
                       .flex()
                       .flex_col()
                       .gap(px(4))
                       .w_full()
                       .px(rem(0.75))
                       .py(rem(0.5))
                       .text_size(px(s))
                       .border_b(1)
                       .border_color(to_hsla(theme.border));
  // child() adds to the element it is called on, so `column` grows in place and the returned value
  // can be dropped.
  column.child(korvo_ui::div()
                   .font_bold()
                   .text_color(to_hsla(theme.panel_fg))
                   .child(korvo_ui::text(message.subject)));
  Element meta = korvo_ui::div()
                     .flex()
                     .flex_row()
                     .items_center()
                     .gap(px(6))
                     .min_w_0()
                     .text_color(to_hsla(theme.muted));
  meta.child(code_font(korvo_ui::div().flex_none(), in.look).child(
      korvo_ui::text(short_sha(view.hash))));
  // The caption takes the remaining width and may shrink below its text, which lets it be cut
  // short; the hash before it is flex_none and stays whole.
  meta.child(korvo_ui::div().flex_1().min_w_0().truncate().child(
      korvo_ui::text(joined_caption(view.author, view.date))));
  column.child(std::move(meta));
  // An empty body is left out altogether, since even an empty child would add the column's 4 px
  // gap.
  if (!message.body.empty()) {
    column.child(korvo_ui::div()
                     .text_color(to_hsla(theme.panel_fg))
                     .whitespace_normal()
                     .child(korvo_ui::text(message.body)));
  }
  // Counted from the record, not from the rows, so folding files does not change the totals.
  const CommitTotals totals = commit_totals(view);
  column.child(korvo_ui::div()
                   .flex()
                   .flex_row()
                   .gap(px(8))
                   .text_color(to_hsla(theme.muted))
                   .child(korvo_ui::text(file_count_text(totals.files)))
                   .child(korvo_ui::div()
                              .text_color(to_hsla(theme.ok))
                              .child(korvo_ui::text(additions_text(totals.additions))))
                   .child(korvo_ui::div()
                              .text_color(to_hsla(theme.alert))
                              .child(korvo_ui::text(deletions_text(totals.deletions)))));
  return column;
}

Element line_row(const CommitViewInputs& in, std::size_t index, const commit_row::Line& line) {
  return korvo_ui::div()
      .id(fmt::format("korvo-git-line-{}", index))
      .flex()
      .flex_row()
      .w_full()
      .child(diff::render_gutter(in.look, line.old_line))
      .child(diff::render_gutter(in.look, line.new_line))
      .child(diff::render_row(in.look, line));
}

Element notice_row(const CommitViewInputs& in, const std::string& text) {
  return korvo_ui::div()
      .w_full()
      .px(rem(1))
      .py(rem(0.25))
      .text_size(px(style::sized(in.look.ui_size, -1)))
      .text_color(to_hsla(in.look.theme.muted))
      .child(korvo_ui::text(text));
}

style::Rgba status_color(const style::Theme& theme, const std::string& status) {
  if (status == "A") return theme.ok;
  if (status == "D") return theme.alert;
  // Everything but an exact "A" or "D" ends up here, such as the "R" of a rename.
  return theme.branch;
}

korvo_ui::TextStyle run_style(style::Rgba color, int weight) {
  korvo_ui::TextStyle out;
  out.color = to_hsla(color);
  out.font_weight = weight;
  return out;
}

// The old path before a rename, the folder part and the name, as one text cut at its end.
Element path_text(const style::Theme& theme, const korvo_client::commit::CommitFile& file) {
  const korvo_ui::TextStyle muted = run_style(theme.muted, 400);
  std::vector<korvo_ui::TextRun> runs;
  if (file.old_path != file.path) {
    runs.push_back({fmt::format("{} \u2192 ", file.old_path), muted});
  }
  // For "src/a/b.rs" the last slash is at 5: "src/a/" becomes the muted run and "b.rs" the bold
  // one. A path without a slash is all name.
  const std::size_t slash = file.path.rfind('/');
  if (slash != std::string::npos) {
    runs.push_back({fmt::format("{}/", file.path.substr(0, slash)), muted});
  }
  const std::string name = slash == std::string::npos ? file.path : file.path.substr(slash + 1);
  runs.push_back({name, run_style(theme.panel_fg, 700)});
  return korvo_ui::div().flex_1().min_w_0().truncate().child(
      korvo_ui::styled_text(std::move(runs)));
}

}  // namespace

Element render_commit_file_header(const CommitViewInputs& in, std::size_t index,
                                  const korvo_client::commit::CommitFile& file) {
  const style::Theme& theme = in.look.theme;
  const float s = in.look.ui_size;
  // `folded` lists the closed files, so a file it does not mention is open.
  const bool open = !in.folded.contains(index);
  const bool focused = in.focused_file == index;
  Element row = code_font(korvo_ui::div(), in.look)
                    .id(fmt::format("korvo-git-file-{}", index))
                    .flex()
                    .flex_row()
                    .items_center()
                    .gap(px(6))
                    .w_full()
                    .h(px(style::sized(s, 17)))
                    .px(rem(0.5))
                    .cursor_pointer()
                    .border_b(1)
                    .border_color(to_hsla(theme.border));
  // The chevron's colour is the only mark of the focused file in this row.
  row.child(style::disclosure_chevron(fmt::format("korvo-git-file-chevron-{}", index), open, true,
                                      focused ? theme.panel_fg : theme.muted, 12));
  // A fixed width, so that the paths start at the same place in every file header, whatever the
  // status letter.
  row.child(korvo_ui::div()
                .flex_none()
                .w(px(style::sized(s, -1)))
                .font_bold()
                .text_color(to_hsla(status_color(theme, file.status)))
                .child(korvo_ui::text(file.status)));
  row.child(path_text(theme, file));
  // A binary file has no line counts, and showing zeros would suggest that nothing changed.
  if (!file.binary) {
    row.child(korvo_ui::div()
                  .flex_none()
                  .text_color(to_hsla(theme.ok))
                  .child(korvo_ui::text(additions_text(file.additions))))
        .child(korvo_ui::div()
                   .flex_none()
                   .text_color(to_hsla(theme.alert))
                   .child(korvo_ui::text(deletions_text(file.deletions))));
  }
  // The handler runs long after this function has returned, so it holds its own copies of the
  // callback and the index instead of a reference to `in`.
  return std::move(row).on_click(
      [toggle = in.toggle_file, index](const korvo_ui::ClickEvent& click,
                                       korvo_ui::EventContext& ecx) {
        // Other mouse buttons do nothing, and without a callback the row is simply not foldable.
        if (click.down.button != korvo_ui::MouseButton::Left || !toggle) return;
        toggle(index, ecx);
      });
}

Element render_commit_row(const CommitViewInputs& in, std::size_t index) {
  const auto& rows = in.commit.rows;
  // A position past the end gives an empty element instead of a read outside the vector.
  if (index >= rows.size()) return korvo_ui::div();
  // std::visit needs an overload for each alternative, so a new kind of row in CommitRow does not
  // compile until it is drawn here.
  return std::visit(
      korvo_client::Overloaded{
          [&](const commit_row::Header&) { return header_row(in); },
          [&](const commit_row::FileHeader& f) {
            const auto& files = in.commit.view.files;
            // The file's index in the record is passed on, not the row's, so the element's id and
            // its click stay tied to the same file while folds move the rows.
            return f.index < files.size() ? render_commit_file_header(in, f.index, files[f.index])
                                          : korvo_ui::div();
          },
          [&](const commit_row::HunkHeader& h) { return diff::render_hunk(in.look, index, h.text); },
          [&](const commit_row::Line& line) { return line_row(in, index, line); },
          [&](const commit_row::Notice& n) { return notice_row(in, n.text); },
      },
      rows[index]);
}

}  // namespace korvo::gui::history
