// korvo/gui/files/files_find_bar_view.cpp — the find bar's layout: the replace toggle, the find
// field, the count label and the step and close buttons; under them, while shown, the replace
// field with Replace and All. The controls call the window's find actions (find_bar.h).
#include <string>
#include <utility>

#include "korvo/gui/file_find.h"
#include "korvo/gui/files/files_document.h"
#include "korvo/gui/files/files_tab_parts.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/files/find_bar.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/derived_size.h"
#include "korvo/gui/style/field_frame.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/tree_rows.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/view_listener.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;
using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using style::sized;

// Opening the replace row puts the keys in the replace field; closing it, back in the find field.
void toggle_replace_row(KorvoView& v, Context& cx) {
  file_find::FindState& find = v.pages.get<files::FilesView>().find;
  find.replace_open = !find.replace_open;
  const TextField& field = find.replace_open ? v.pages.get<files::FilesWindow>().replace
                                             : v.pages.get<files::FilesWindow>().find;
  if (v.window_active) field->focus.focus(v.window);
  cx.notify();
}

Element replace_toggle(KorvoView& v, float f, bool open) {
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
                                       v.theme.muted, sized(f, -1)))
      .on_click(view_click(v.self, &toggle_replace_row));
}

Element find_row(KorvoView& v, korvo_ui::Window& window, float f, const std::string& label,
                 bool no_results) {
  const style::Theme& t = v.theme;
  const style::Appearance a = files_appearance(v);
  const float height = sized(f, 11);
  auto button = [&](std::string id, std::string_view icon, std::string tooltip) {
    return style::toolbar_icon_button(t, a, std::move(id), style::icon_bytes(icon),
                                      std::move(tooltip), false, false);
  };
  const bool focused = v.pages.get<files::FilesWindow>().find->focus.is_focused(window);
  return div()
      .flex()
      .items_center()
      .gap(rem(0.25))
      .child(replace_toggle(v, f, v.pages.get<files::FilesView>().find.replace_open))
      .child(div()
                 .flex_grow()
                 .min_w_0()
                 .text_size(px(sized(f, -1)))
                 .child(style::search_field(
                     "korvo-files-find", focused, t,
                     text_input::render_text_input(v.pages.get<files::FilesWindow>().find, window),
                     height, sized(f, -1))))
      .child(korvo_ui::text(label)
                 .id("korvo-files-find-count")
                 .px(rem(0.25))
                 .whitespace_nowrap()
                 .text_size(px(sized(f, -1)))
                 .text_color(style::to_hsla(no_results ? t.alert : t.muted)))
      .child(button("korvo-files-find-prev", "arrow-up", "Previous match (Ctrl+Shift+Alt+G)")
                 .on_click(view_click(
                     v.self, [](KorvoView& v, Context& cx) { step_find_match(v, cx, false); })))
      .child(button("korvo-files-find-next", "arrow-down", "Next match (Ctrl+Shift+G)")
                 .on_click(view_click(
                     v.self, [](KorvoView& v, Context& cx) { step_find_match(v, cx, true); })))
      .child(button("korvo-files-find-close", "x", "Close (Esc)")
                 .on_click(view_click(v.self, &close_find_bar)));
}

Element replace_row(KorvoView& v, korvo_ui::Window& window, float f, bool any) {
  const style::Theme& t = v.theme;
  const float height = sized(f, 11);
  auto text_button = [&](std::string id, std::string label, void (*act)(KorvoView&, Context&)) {
    Element b = style::text_button(std::move(id), std::move(label), style::ButtonKind::Secondary, t,
                                   true, sized(f, -1), 24, 8);
    if (any) {
      b.on_click(view_click(v.self, act));
    } else {
      b.opacity(0.5f);
    }
    return b;
  };
  const bool focused = v.pages.get<files::FilesWindow>().replace->focus.is_focused(window);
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
                 .child(style::field_frame(focused, t, height)
                            .id("korvo-files-replace")
                            .flex_grow()
                            .items_center()
                            .child(text_input::render_text_input(
                                v.pages.get<files::FilesWindow>().replace, window))))
      .child(text_button("korvo-files-replace-one", "Replace", &replace_current_match))
      .child(text_button("korvo-files-replace-all", "All", &replace_all_matches));
}

}  // namespace

Element render_files_find_bar(KorvoView& v, korvo_ui::Window& window) {
  const float f = files_appearance(v).ui_font_size;
  const file_find::FindState& find = v.pages.get<files::FilesView>().find;
  const std::string query = v.pages.get<files::FilesWindow>().find->shared_text->text();
  const bool any = !find.matches.empty();
  Element bar = div()
                    .id("korvo-files-find-bar")
                    .flex()
                    .flex_col()
                    .gap(rem(0.25))
                    .py(rem(0.5))
                    .px(rem(0.75))
                    .border_b(1)
                    .border_color(style::to_hsla(v.theme.border))
                    .child(find_row(v, window, f, file_find::match_count_label(find, query),
                                    !query.empty() && !any));
  if (find.replace_open) bar.child(replace_row(v, window, f, any));
  return bar;
}

}  // namespace korvo::gui::files
