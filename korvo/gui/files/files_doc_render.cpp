// korvo/gui/files/files_doc_render.cpp — the document view: its header, banner, disk-change prompt,
// find bar and body.
#include "korvo/gui/files/files_doc_render.h"

#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/files/image_preview.h"
#include "korvo/gui/files/preview_image.h"
#include "korvo/gui/line_diff.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/notice.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo_client/git_paths.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::EventContext;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;

// Builds the elements of the document view from the inputs it is given and keeps no state of its
// own. render_document stacks the header, the notices that apply, the find bar and the body, and
// body() picks what fills the rest from the DocBody chosen by the caller. Clicks change nothing
// here: they go out as commands through the FilesCommandSink, and their effect shows when the view
// is next rendered from new inputs. The editor and the review come from callbacks in the inputs.
constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

// The name and its folder share one block that may shrink below its content and ends in an
// ellipsis, so a long name does not push the header's buttons out.
Element title(const DocInputs& in, float f) {
  const style::Theme& t = in.look.theme;
  const std::string& path = in.doc.path;
  const auto slash = path.rfind('/');
  // The part after the last slash: "/w/src/a.txt" gives "a.txt", and a path without a slash is
  // shown whole.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  Element block = div()
                      .id("korvo-files-doc-title")
                      .flex()
                      .flex_grow()
                      .min_w_0()
                      .overflow_hidden()
                      .whitespace_nowrap()
                      .text_ellipsis()
                      .font_family(in.look.code_family)
                      .text_size(px(sized(f, -1)));
  // An empty place is skipped, as it would put a lone "/" before the name.
  if (!in.folder_place.empty()) {
    block.child(korvo_ui::text(fmt::format("{}/", in.folder_place))
                    .id("korvo-files-doc-folder")
                    .text_color(style::to_hsla(t.muted)));
  }
  // As git quotes it: a name with a line feed stays on its line.
  block.child(korvo_ui::text(korvo_client::git_paths::shown(name))
                  .id("korvo-files-doc-name")
                  .font_bold()
                  .text_color(style::to_hsla(t.panel_fg)));
  return div()
      .flex()
      .items_center()
      .gap(rem(0.5))
      .flex_grow()
      .min_w_0()
      .child(style::icon("file")
                 .size(px(sized(f, 0)))
                 .flex_shrink_0()
                 .text_color(style::to_hsla(t.muted)))
      .child(std::move(block))
      .when(in.flags.dirty, [&](Element& e) {
        // The dot for unsaved changes stands beside the shrinking block and not inside it, so the
        // ellipsis of a long name cannot swallow it.
        e.child(korvo_ui::text("\xE2\x80\xA2")
                    .id("korvo-files-doc-dirty")
                    .pl(rem(0.25))
                    .text_color(style::to_hsla(t.muted)));
      });
}

// Null counts add nothing, and neither does a side that is zero: 3 added and 0 removed shows just
// "+3".
void add_counts(Element& row, const line_diff::LineChanges* counts, const style::Theme& t,
                float f) {
  if (counts == nullptr) return;
  if (counts->added > 0) {
    row.child(korvo_ui::text(fmt::format("+{}", counts->added))
                  .id("korvo-files-doc-added")
                  .text_size(px(sized(f, -1)))
                  .text_color(style::to_hsla(t.ok)));
  }
  if (counts->removed > 0) {
    row.child(korvo_ui::text(fmt::format("{}{}", kMinusSign, counts->removed))
                  .id("korvo-files-doc-removed")
                  .text_size(px(sized(f, -1)))
                  .text_color(style::to_hsla(t.alert)));
  }
}

// The title and counts are placed by the loop over the buttons, ahead of the first one that is not
// the tree button. header_buttons must therefore yield such a button for them to appear.
Element header(const DocInputs& in) {
  const style::Theme& t = in.look.theme;
  const style::Appearance a = files_appearance(in.look);
  Element row = div()
                    .id("korvo-files-doc-header")
                    .flex()
                    .items_center()
                    .gap(rem(0.5))
                    .py(rem(0.5))
                    .px(rem(0.75))
                    .border_b(1)
                    .border_color(style::to_hsla(t.border));
  bool counts_placed = false;
  for (const HeaderButton& b : header_buttons(in.doc, in.flags, in.header)) {
    // With the tree button first and two others after it, the row reads tree, title, counts,
    // other, other. The flag keeps the title from being added again before the last one.
    if (b.id != "korvo-files-doc-tree" && !counts_placed) {
      row.child(title(in, a.ui_font_size));
      add_counts(row, in.counts, t, a.ui_font_size);
      counts_placed = true;
    }
    // The id names the element and also travels in the command, which tells the receiver which
    // button was pressed. It is copied because the click comes after this list of buttons is gone.
    row.child(style::toolbar_icon_button(t, a, std::string(b.id), style::icon_bytes(b.icon),
                                         b.tooltip, b.active, false)
                  .on_click(send(in.on, HeaderPressed{std::string(b.id)})));
  }
  return row;
}

Element banner(const style::Theme& t) {
  return div()
      .id("korvo-files-doc-truncated")
      .py(rem(0.25))
      .px(rem(0.75))
      .text_color(style::to_hsla(t.alert))
      .child("TRUNCATED: only the start of this file is shown");
}

// The message takes the free width and is cut with an ellipsis, leaving both buttons readable in a
// narrow tab. Pressing one only sends its command; the prompt stays until the document no longer
// has a newer stamp.
Element disk_prompt(const DocInputs& in, float f) {
  const style::Theme& t = in.look.theme;
  return div()
      .id("korvo-files-disk-prompt")
      .flex()
      .items_center()
      .gap(rem(0.5))
      .py(rem(0.25))
      .px(rem(0.75))
      .border_b(1)
      .border_color(style::to_hsla(t.border))
      .child(korvo_ui::text("Changed on disk since you opened it")
                 .flex_grow()
                 .min_w_0()
                 .overflow_hidden()
                 .whitespace_nowrap()
                 .text_ellipsis()
                 .text_color(style::to_hsla(t.alert)))
      .child(style::text_button("korvo-files-disk-reload", "Reload", style::ButtonKind::Danger, t,
                                true, sized(f, -1), 24, 8)
                 .on_click(send(in.on, DiskReloadPressed{})))
      .child(style::text_button("korvo-files-disk-keep", "Keep Mine", style::ButtonKind::Secondary,
                                t, true, sized(f, -1), 24, 8)
                 .on_click(send(in.on, KeepMinePressed{})));
}

// The editor and review callbacks are called only for the bodies that show them, so the other
// bodies do not build them.
Element body(const DocInputs& in) {
  const style::Theme& t = in.look.theme;
  const style::Appearance a = files_appearance(in.look);
  switch (in.body) {
    case DocBody::SideBySide: {
      // Built in a statement of its own, so the editor is made before the review. Both halves grow
      // equally and may shrink below their content, so a long line on one side does not squeeze
      // the other.
      Element editor = in.editor();
      return div()
          .flex()
          .size_full()
          .child(div()
                     .flex()
                     .flex_col()
                     .flex_1()
                     .min_w_0()
                     .h_full()
                     .border_r(1)
                     .border_color(style::to_hsla(t.border))
                     .child(std::move(editor)))
          .child(div().flex().flex_col().flex_1().min_w_0().h_full().child(in.review()));
    }
    case DocBody::Editor:
    // Drawn just like the editable one; any difference has to come from what in.editor() returns.
    case DocBody::ReadOnlyEditor:
      return in.editor();
    case DocBody::Loading:
    // Shares the notice of Loading, so the text on screen does not change between the end of the
    // read and the arrival of the editor.
    case DocBody::WaitingForEditor:
      return style::centered_notice_static("Loading\xE2\x80\xA6", t, a);
    case DocBody::MarkdownReview:
      return in.review();
    case DocBody::TooLarge:
      return style::centered_notice_static("This file is too large to edit here", t, a);
    case DocBody::Image: {
      // std::get throws if the content is of another kind, so the caller may choose Image only for
      // a document that holds a picture. A null picture gives an empty body.
      const auto& image = std::get<std::shared_ptr<const DocImage>>(in.doc.content);
      if (!image) return div();
      return image_preview(image->image, t, a.ui_font_size);
    }
    case DocBody::Failed:
      // Needs DocFailed as the content, under the same rule as the picture above.
      return style::centered_notice(
          fmt::format("Could not read this file: {}", std::get<DocFailed>(in.doc.content).message),
          t, a);
  }
  // Every case above returns, so only a value that none of them names gets here.
  return div();
}

// The click handler sits on the whole square box and not on the chevron, which gives a larger
// target. Its side equals the height of the find field, so the two line up in the row.
Element replace_toggle(const FilesLook& look, const FilesCommandSink& on, float f, bool open) {
  const float box = sized(f, 11);
  return div()
      .id("korvo-files-find-replace-toggle")
      .flex()
      .items_center()
      .justify_center()
      .flex_shrink_0()
      .w(px(box))
      .h(px(box))
      .child(style::disclosure_chevron("korvo-files-find-replace-chevron", open, false,
                                       look.theme.muted, sized(f, -1)))
      .on_click(send(on, ReplaceToggled{}));
}

// Dereferences in.find, so the field must exist whenever the bar is drawn. The count is text made
// by the caller; this row only chooses its colour, alert when there are no results and muted
// otherwise.
Element find_row(const FilesLook& look, const FindBarInputs& in, const FilesCommandSink& on,
                 float f) {
  const style::Theme& t = look.theme;
  const style::Appearance a = files_appearance(look);
  const float height = sized(f, 11);
  // Leaves the click handler to the caller, since each of the three buttons sends another command:
  // FindStepped with false for back and true for forward, or FindClosed.
  auto button = [&](std::string id, std::string_view icon, std::string tooltip) {
    return style::toolbar_icon_button(t, a, std::move(id), style::icon_bytes(icon),
                                      std::move(tooltip), false, false);
  };
  return div()
      .flex()
      .items_center()
      .gap(rem(0.25))
      .child(replace_toggle(look, on, f, in.replace_open))
      .child(div()
                 .flex_grow()
                 .min_w_0()
                 .text_size(px(sized(f, -1)))
                 .child(style::search_field("korvo-files-find", in.find_focused, t,
                                            in.find->element(), height, sized(f, -1))))
      .child(korvo_ui::text(in.count)
                 .id("korvo-files-find-count")
                 .px(rem(0.25))
                 .whitespace_nowrap()
                 .text_size(px(sized(f, -1)))
                 .text_color(style::to_hsla(in.no_results ? t.alert : t.muted)))
      .child(button("korvo-files-find-prev", "arrow-up", "Previous match (Ctrl+Shift+Alt+G)")
                 .on_click(send(on, FindStepped{false})))
      .child(button("korvo-files-find-next", "arrow-down", "Next match (Ctrl+Shift+G)")
                 .on_click(send(on, FindStepped{true})))
      .child(button("korvo-files-find-close", "x", "Close (Esc)").on_click(send(on, FindClosed{})));
}

// Built only while the replace part is open, so in.replace needs to be set only then.
Element replace_row(const FilesLook& look, const FindBarInputs& in, const FilesCommandSink& on,
                    float f) {
  const style::Theme& t = look.theme;
  const float height = sized(f, 11);
  auto text_button = [&](std::string id, std::string label, FilesCommand command) {
    Element b = style::text_button(std::move(id), std::move(label), style::ButtonKind::Secondary, t,
                                   true, sized(f, -1), 24, 8);
    // Without a match the button gets no handler and is drawn at half opacity, so a click on it
    // sends nothing.
    if (in.any) {
      b.on_click(send(on, std::move(command)));
    } else {
      b.opacity(0.5f);
    }
    return b;
  };
  // The left padding puts the replace field under the find field: the toggle above is as wide as
  // `height`, and the gap after it is 0.25 rem, which is the added 4 px when a rem is 16 px.
  return div()
      .id("korvo-files-replace-row")
      .flex()
      .items_center()
      .gap(rem(0.25))
      .pl(px(height + 4))
      .child(div()
                 .flex()
                 .flex_grow()
                 .min_w_0()
                 .min_h(px(height))
                 .text_size(px(sized(f, 0)))
                 .child(style::field_frame(in.replace_focused, t, height)
                            .id("korvo-files-replace")
                            .flex_grow()
                            .items_center()
                            .child(in.replace->element())))
      .child(text_button("korvo-files-replace-one", "Replace", ReplaceOnePressed{}))
      .child(text_button("korvo-files-replace-all", "All", ReplaceAllPressed{}));
}

}  // namespace

// Takes the look and the sink apart from DocInputs, so the bar can be rendered without a document.
Element render_find_bar(const FilesLook& look, const FindBarInputs& in,
                        const FilesCommandSink& on) {
  const float f = look.ui_size;
  Element bar = div()
                    .id("korvo-files-find-bar")
                    .flex()
                    .flex_col()
                    .gap(rem(0.25))
                    .py(rem(0.5))
                    .px(rem(0.75))
                    .border_b(1)
                    .border_color(style::to_hsla(look.theme.border))
                    .child(find_row(look, in, on, f));
  if (in.replace_open) bar.child(replace_row(look, in, on, f));
  return bar;
}

// The header and body are always there; the three parts between them depend on the inputs, and the
// order of the calls is their order from top to bottom.
Element render_document(const DocInputs& in) {
  Element root = div()
                     .id("korvo-files-doc")
                     .flex()
                     .flex_col()
                     .size_full()
                     .min_h(px(0))
                     .key_context("FilesDoc")
                     .track_focus(in.focus);
  root.child(header(in));
  // text() is null for a document without text, such as a picture or a failed read, so the banner
  // appears only for text that was cut.
  if (const DocText* text = in.doc.text(); text && text->cut) root.child(banner(in.look.theme));
  if (in.doc.newer_stamp) root.child(disk_prompt(in, in.look.ui_size));
  if (in.find_bar) root.child(render_find_bar(in.look, *in.find_bar, in.on));
  // The body takes the height that the bars leave. Its minimum height of 0 lets it shrink below
  // its content, so a long document does not stretch the column past the tab.
  root.child(
      div().id("korvo-files-doc-body").flex().flex_col().flex_1().min_h(px(0)).child(body(in)));
  return root;
}

}  // namespace korvo::gui::files
