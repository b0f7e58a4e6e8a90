/*
 * Opens and closes the two pickers, the command palette and quick open. Each opener closes the
 * other picker first, then points its query at the text field, resets the picker, raises the
 * overlay flag, moves the focus and asks for a redraw. The close functions take no context and so
 * request no redraw; a caller that needs one calls notify itself, as toggle_palette does.
 */
#include "korvo/gui/window/palette/palette_open.h"

#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/palette/palette_state.h"
#include "korvo/gui/window/palette/session_switcher.h"
#include "korvo/gui/window/panes/pane_state.h"
#include "korvo/gui/window/view/korvo_view.h"

namespace korvo::gui {
namespace {

text_input::PickerQuery& palette_of(KorvoView& v) { return v.palette.palette; }
text_input::PickerQuery& quick_open_of(KorvoView& v) { return v.palette.quick_open.picker; }

// The picker's query is the text its field edits, so that typing filters the rows.
void share_picker_query(text_input::PickerQuery& picker, const TextField& field) {
  // Picker and field share one text object, not copies; the pointer is replaced only when it
  // differs, so repeated opening changes nothing here.
  if (picker.query != field->shared_text) picker.query = field->shared_text;
}

void focus_picker_field(KorvoView& v, const TextField& field) {
  field->focus.focus(v.window);
}

}  // namespace

bool palette_is_open(const KorvoView& v) { return v.palette.palette.open; }
bool quick_open_is_open(const KorvoView& v) { return v.palette.quick_open.picker.open; }

void open_palette(KorvoView& v, korvo_ui::Context& cx, PaletteMode mode) {
  close_quick_open(v);
  // Sharing comes before opening, so that the query emptied on opening is the field's own text.
  share_picker_query(palette_of(v), v.fields.palette);
  text_input::open_with_mode(palette_of(v), static_cast<std::uint8_t>(mode));
  v.palette.palette_scroll.set_offset({});  // the list opens at its first row
  v.overlays.palette_open = true;
  focus_picker_field(v, v.fields.palette);
  cx.notify();
}

void close_palette(KorvoView& v) {
  text_input::close(palette_of(v));
  // The flag is lowered together with the picker's own open state; key routing reads the flag, so
  // a missed update would leave it acting on a hidden palette.
  v.overlays.palette_open = false;
}

void toggle_palette(KorvoView& v, korvo_ui::Context& cx, PaletteMode mode) {
  const auto& palette = palette_of(v);
  // With the session list open, a toggle for Commands closes it, and so does one for Sessions; a
  // toggle for Pinned falls through and reopens the palette in that mode.
  if (palette.open &&
      (mode == PaletteMode::Commands || palette.mode == static_cast<std::uint8_t>(mode))) {
    close_palette(v);
    cx.notify();
    return;
  }
  // Reached only when the session list is about to show, since the closing case has already
  // returned.
  if (mode == PaletteMode::Sessions) {
    // The session list replaces the title bar's session and pinned menus.
    palette::session_switcher::close(v);
    v.overlays.pinned_open = false;
  }
  open_palette(v, cx, mode);
}

void open_quick_open(KorvoView& v, korvo_ui::Context& cx) {
  close_palette(v);
  share_picker_query(quick_open_of(v), v.fields.quick_open);
  text_input::open_with_mode(quick_open_of(v), 0);
  v.overlays.quick_open_open = true;
  focus_picker_field(v, v.fields.quick_open);
  cx.notify();
}

void close_quick_open(KorvoView& v) {
  text_input::close(quick_open_of(v));
  v.overlays.quick_open_open = false;
}

}  // namespace korvo::gui
