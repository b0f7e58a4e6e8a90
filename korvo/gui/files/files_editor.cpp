// korvo/gui/files/files_editor.cpp — configuring the document field, keeping its caret in
// view, and the editor element with its line actions.
#include "korvo/gui/files/files_editor.h"

#include <algorithm>
#include <cmath>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/text_input/field_render.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/handles.h"

namespace korvo::gui::files {
namespace {

using korvo_ui::Context;
using korvo_ui::px;
using text_input::TextInput;

constexpr float kMinEditorFontSize = 8;

// NaN is handled apart because std::max(NaN, 8) returns NaN, and a size that never equals itself
// would make configure_editor redraw on every frame. A setting of 6 gives 8; 14 stays 14.
float editor_font_size(const settings::Settings& settings) {
  const float f = settings.ui_font_size;
  return std::isnan(f) ? kMinEditorFontSize : std::max(f, kMinEditorFontSize);
}

// Sets `slot` to `value`; true when that changed it.
template <class T>
bool assign(T& slot, const T& value) {
  if (slot == value) return false;
  slot = value;
  return true;
}

// The frame's settings of the document field: each that changes redraws it, so an idle editor
// costs no extra frames. Switching read-only ends a composition in progress.
void configure_editor(KorvoView& v, TextInput& t, Context& cx, bool read_only) {
  bool changed = assign(t.theme, v.theme);
  // Starts from the field's present font, so whatever is not set below keeps its value and does
  // not count as a change.
  text_input::FieldFont font = t.font;
  font.family = v.settings.terminal_font;
  font.weight = 400;
  font.italic = false;
  // |= runs every assign even when `changed` is already true; || would skip the later settings.
  changed |= assign(t.font, font);
  const float size = editor_font_size(v.settings);
  changed |= assign(t.font_size, size);
  changed |= assign(t.line_height, size * text_input::kLineHeightFactor);
  changed |= assign(t.show_changes, true);
  changed |= assign(t.show_current_line, true);
  t.code_mode = true;  // read by the key table only: nothing to redraw
  if (t.read_only != read_only) {
    t.read_only = read_only;
    changed = true;
    t.end_composition(cx);
  }
  if (changed) cx.notify();
}

// The eleven line actions, in the order of their operation numbers.
void attach_line_actions(korvo_ui::Element& e, const korvo_ui::Entity<TextInput>& field) {
  // Action types and kEditorActions are paired by position alone, so an action added to or moved
  // in one list needs the same change in the other.
  std::size_t index = 0;
  keys::EditorActions::for_each([&]<class A>() {
    const auto op = text_input::kEditorActions[index++].op;
    // The handler holds the field weakly: it does not keep the field alive, and does nothing once
    // the field is gone.
    e.on_action<A>([weak = field.downgrade(), op](const A&, korvo_ui::EventContext&) {
      if (auto f = weak.upgrade()) {
        f->update([&](TextInput& t, Context& cx) {
          t.run_editor_op(op, cx);
          cx.notify();
        });
      }
    });
  });
}

}  // namespace

// Moves no further than needed to show the line. With offset 100 and viewport 300, a line at 50
// gives 50, a line at 390 of height 20 ends at 410 and gives 110, and a line at 200 leaves 100.
float caret_scroll_offset(float offset, float viewport, float top, float height) {
  if (top < offset) return top;
  if (top + height > offset + viewport) return top + height - viewport;
  return offset;
}

korvo_ui::Element render_files_editor(KorvoView& v, korvo_ui::Window& window) {
  auto& doc = v.pages.get<files::FilesView>().tab.doc;
  if (!doc) return korvo_ui::div();
  files::Editing* session = doc->session();
  // Set anew on each render. A text that may not be written has a session too, but
  // files_start_editing puts it in Preview, so it stays read-only here.
  const bool read_only = session == nullptr || doc->mode == files::ViewMode::Preview;
  const korvo_ui::Entity<TextInput>& field = v.pages.get<files::FilesWindow>().editor;
  field.update([&](TextInput& t, Context& cx) { configure_editor(v, t, cx, read_only); });

  const TextInput& t = *field;
  // Stays unset while the field has no layout; session->caret is then not updated either, so the
  // scroll is made on a later render.
  std::optional<std::pair<float, float>> caret_line;
  if (t.layout && !t.layout->empty())
    caret_line = text_input::caret_y(*t.layout, t.shared_text->head());
  if (session == nullptr || !session->scroll) return korvo_ui::div();

  korvo_ui::ScrollHandle& scroll = *session->scroll;
  const float viewport = static_cast<float>(scroll.bounds().height());
  const std::size_t caret = t.shared_text->head();
  // Scrolls only when the caret has moved since it was last recorded; otherwise each render would
  // pull the view back from where the user scrolled it. A viewport of height 0 cannot place the
  // line, so the move stays pending.
  if (caret_line && session->caret != caret && viewport > 0) {
    // The field sits below the top padding inside the scrolled content, so its own line position
    // is shifted by that much.
    const float top = caret_line->first + kEditorPaddingY;
    const QPointF offset = scroll.offset();
    scroll.set_offset(QPointF(offset.x(), caret_scroll_offset(static_cast<float>(offset.y()),
                                                              viewport, top, caret_line->second)));
    session->caret = caret;
  }
  field.update([&](TextInput& f, Context&) {
    f.visible_height = viewport;
    f.visible_height_from_host = true;
  });

  korvo_ui::Element e = korvo_ui::div().id("korvo-files-editor");
  // In the read-only view the element goes without the editor's key context, so key bindings tied
  // to that context do not match there.
  if (!read_only) e.key_context(std::string(text_input::kEditorKeyContext));
  attach_line_actions(e, field);
  e.size_full().min_w(px(0)).overflow_y_scroll().track_scroll(scroll).child(
      korvo_ui::div()
          .w_full()
          .pt(px(kEditorPaddingY))
          .pb(px(kEditorPaddingY))
          .px(korvo_ui::rem(0.75f))
          .child(text_input::render_text_input(field, window)));
  return e;
}

}  // namespace korvo::gui::files
