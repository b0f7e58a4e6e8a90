// korvo/gui/text_input/field_render.cpp — the field's element and caret placement by the pointer.
#include "korvo/gui/text_input/field_render.h"

#include "korvo/gui/text_input/field_gutter.h"
#include "korvo/gui/text_input/field_highlight.h"
#include "korvo/gui/text_input/field_spans.h"
#include "korvo/gui/text_input/gutter_paint.h"
#include "korvo/gui/text_input/input_handler.h"
#include "korvo/gui/text_input/text_paint.h"
#include "korvo_ui/window.h"

#include <algorithm>

namespace korvo::gui::text_input {

namespace {

// Asked both where the change marks are refreshed and where the gutter is laid out, so the two
// can't disagree.
bool shows_gutter(const TextInput& field) { return field.multi_line && field.show_changes; }

}  // namespace

RenderInput render_input(TextInput& field, bool focused, double window_height) {
  const SharedText& st = *field.shared_text;
  RenderInput in;
  in.text = st.text();
  in.revision = st.revision();
  // The layout still carries the revision it was last built from, so these are the edits since
  // then. Without a layout the field keeps its default.
  if (field.layout) in.changes = st.changes_since(field.layout->revision);
  // What can be on screen: the window's height from where the text area stood last frame (from
  // the window's top while it has not been laid out).
  const double top =
      field.layout && field.layout->text_bounds ? field.layout->text_bounds->top() : 0;
  // In text coordinates: a top at -500 in a window 800 tall gives 500 to 1300, and a top at 100
  // gives 0 to 700. A text area below the window ends at 0 rather than below it.
  in.view_top = static_cast<float>(std::max(-top, 0.0));
  in.view_bottom = static_cast<float>(std::max(window_height - top, 0.0));
  in.anchor = st.anchor();
  in.head = st.head();
  in.placeholder = field.placeholder;
  in.font.family = field.font.family;
  in.font.fallbacks = field.font.fallbacks;
  in.font.weight = field.font.weight;
  in.font.italic = field.font.italic;
  in.font.size = field.font_size;
  in.font.line_height = field.line_height;
  in.theme = field.theme;
  in.multi_line = field.multi_line;
  in.masked = field.masked;
  in.focused = focused;
  in.caret_visible = field.caret_visible;
  in.composition = field.marked_range;
  in.find_marks = field.find_marks;
  in.current_line = field.multi_line && field.show_current_line;
  // Must run before styled(), which reads the cache that this call creates, refreshes or drops.
  // The returned spans are not needed, as the render pass takes the styled ones.
  highlight_spans(field.path, st.text(), field.highlight_cache);
  if (!field.styled_spans) field.styled_spans = std::make_shared<StyledSpanCache>();
  in.spans = field.styled_spans->styled(field.highlight_cache, field.theme);
  // The marks follow the text: the gutter reads the cache this brings up to date.
  if (shows_gutter(field)) field.diff_hunks();
  return in;
}

korvo_ui::Element render_text_input(const korvo_ui::Entity<TextInput>& field,
                                    korvo_ui::Window& window) {
  TextInput& t = *field;
  // The record outlives the frame and is shared with the text area element; the next frame reads
  // its revision and bounds.
  if (!t.layout) t.layout = std::make_shared<LayoutRecord>();
  const bool focused = t.focus.is_focused(window);
  t.set_focused(focused);  // before the snapshot, so a caret just focused is drawn solid
  const RenderInput in = render_input(t, focused, window.size().height());
  TextPaintSnapshot snap = render_text(in, *t.layout);
  // Read now, because the snapshot is moved into the text area below.
  const float height = snap.height;
  korvo_ui::Element e = korvo_ui::div().flex().items_center().w_full().h(korvo_ui::px(height));
  if (shows_gutter(t)) {
    // Reads the snapshot too, so it comes before the move. render_input has already brought the
    // hunks up to date.
    GutterData gutter = field_gutter(*t.layout, snap, t.theme, in.font, t.diff_hunks());
    const float width = gutter.gutter_width;
    // The gutter keeps its width, while the zero minimum lets the text column become narrower than
    // its content instead of pushing the row wider.
    e.child(korvo_ui::div()
                .w(korvo_ui::px(width))
                .flex_shrink_0()
                .h(korvo_ui::px(height))
                .child(gutter_canvas(std::move(gutter)).size_full()))
        .child(korvo_ui::div()
                   .flex_1()
                   .min_w(korvo_ui::px(0))
                   .h(korvo_ui::px(height))
                   .child(text_area_element(std::move(snap), t.layout, t.shared_text)));
  } else {
    e.child(text_area_element(std::move(snap), t.layout, t.shared_text));
  }
  attach_input(e, field, window);
  // The handlers hold the field weakly, so the element does not keep it alive; once the field is
  // gone they do nothing.
  const auto weak = field.downgrade();
  e.on_mouse_down(korvo_ui::MouseButton::Left, [weak](const korvo_ui::MouseDownEvent& ev,
                                                      korvo_ui::EventContext& ecx) {
     auto f = weak.upgrade();
     if (!f) return;
     if (!(*f)->focus.is_focused(ecx.window())) (*f)->focus.focus(ecx.window());
     f->update([&](TextInput& ti, korvo_ui::Context& cx) {
       place_caret(ti, ev.position, ev.modifiers.shift, cx);
     });
   }).on_mouse_move([weak](const korvo_ui::MouseMoveEvent& ev, korvo_ui::EventContext&) {
    // Moves without a button held are ignored. A drag passes true, so the anchor stays where the
    // press put it.
    if (!ev.dragging()) return;
    if (auto f = weak.upgrade()) {
      f->update(
          [&](TextInput& ti, korvo_ui::Context& cx) { place_caret(ti, ev.position, true, cx); });
    }
  });
  // The page keys move by what is visible: the part of the text inside the window at the last
  // layout.
  if (t.layout->text_bounds && !t.visible_height_from_host) {
    const QRectF b = *t.layout->text_bounds;
    const double window_h = window.size().height();
    // The overlap of text and window: from -100 to 500 in a window 300 tall shows 300. Text from
    // 350 down gives -50, which the clamp turns into 0.
    const double shown = std::min(b.bottom(), window_h) - std::max(b.top(), 0.0);
    t.visible_height = static_cast<float>(std::clamp(shown, 0.0, b.height()));
  }
  return e;
}

void place_caret(TextInput& field, QPointF point, bool extend, korvo_ui::Context& cx) {
  if (!field.layout) return;
  auto pos = position_at_point(*field.layout, point);
  // No position under the point leaves selection, composition and screen as they are.
  if (!pos) return;
  SharedText& st = *field.shared_text;
  // With the anchor at 1 and a position of 6, extending selects 1 to 6; otherwise both ends go to
  // 6 and the selection is empty.
  st.set_selection(extend ? st.anchor() : *pos, *pos);
  field.marked_range.reset();
  cx.notify();
}

}  // namespace korvo::gui::text_input
