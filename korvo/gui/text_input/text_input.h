// korvo/gui/text_input/text_input.h — the text field of every form, prompt, search box and
// editor: single- or multi-line, optionally read-only or masked, with the editor's code rules.
// A korvo_ui entity that owns a SharedText and the presentation state around it; the hosting
// view creates it, draws it through the field renderers, and lets it take key presses and
// platform text entry (input_handler.h wires both to the field's element).
//   auto field = korvo_ui::Entity<TextInput>::create(app, "", "Search", FieldFont{}, false,
//                                                   style, 12.0f);
//   field.update([&](TextInput& t, korvo_ui::Context& cx) { t.set_text("hello", cx); });
// UI thread only. Every operation that changes the text or the selection clears `marked_range`
// and notifies the entity (the view repaints) unless its comment says otherwise; the time an
// operation needs comes from the app's clock through the Context, so tests inject it.
#pragma once

#include "korvo/gui/line_diff.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/text_input/editor_ops.h"
#include "korvo/gui/text_input/shared_text.h"
#include "korvo/gui/text_input/text_layout_record.h"
#include "korvo_ui/entity.h"
#include "korvo_ui/handles.h"
#include "korvo_ui/input_handler.h"
#include "korvo_ui/keystroke.h"
#include "korvo_ui/style.h"

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvo::gui::text_input {

class CaretBlink;
class HighlightCache;
class StyledSpanCache;

using korvo_ui::Utf16Range;

// The field's font as its creator gives it.
struct FieldFont {
  std::string family;
  std::vector<std::string> features;   // OpenType feature tags, such as "calt"
  std::vector<std::string> fallbacks;  // families tried after `family`
  int weight = 400;                    // 100..900
  bool italic = false;
  friend bool operator==(const FieldFont&, const FieldFont&) = default;
};

// How much of the visible height one line takes: `line_height` is `font_size` times this.
inline constexpr float kLineHeightFactor = 1.45f;

class TextInput {
 public:
  // The initial text with the caret at its end, a new focus handle, an empty layout.
  TextInput(std::string_view initial_text, std::string placeholder, FieldFont font, bool multi_line,
            korvo_ui::TextStyle style, float font_size);
  ~TextInput();
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;

  // Replaces the text and empties the histories; the caret goes to the end (`set_text`) or to
  // the start (`replace_text`, used when a document is loaded).
  void set_text(std::string_view text, korvo_ui::Context& cx);
  void replace_text(std::string_view text, korvo_ui::Context& cx);
  // Applies an edit as one undo step; dropped in a read-only field.
  void insert(const TextEdit& edit, korvo_ui::Context& cx);
  // Deletes [start, end) when start < end; otherwise nothing.
  void delete_range(std::size_t start, std::size_t end, korvo_ui::Context& cx);
  // The text between anchor and head; none when the selection is empty.
  std::optional<std::string> selected_text() const;
  // Caret to `column` characters into line `line` (from 1; 0 counts as 1), limited to the line's
  // end; past the last line, the text's end.
  void go_to_line(std::size_t line, std::size_t column, korvo_ui::Context& cx);
  // Stores the document path; the same path again changes nothing (no repaint). A new path
  // drops the painter's highlight cache.
  void set_path(std::optional<std::string> new_path, korvo_ui::Context& cx);
  // Stores the text the field is compared with; unchanged, nothing happens. A new base takes a
  // fresh revision (an absent one 0) and drops the cached diff.
  void set_diff_base(std::optional<std::string> base, korvo_ui::Context& cx);
  // The line diff between `diff_base` and the text, or null without a base. Recomputed only
  // when the text's revision or the base's differs from the cached one; the pointer stays valid
  // until the next call or the next change of the base.
  const line_diff::LineChanges* diff_hunks();

  // Writes the selection to the clipboard as plain text; false when masked or empty (no repaint).
  bool copy_selection();
  // Copy, then delete the selection; a masked field deletes without touching the clipboard.
  // False when there was nothing to cut (or copying was refused).
  bool cut_selection(korvo_ui::Context& cx);
  // The clipboard's text replaces the selection (without line breaks in a single-line field);
  // nothing when the clipboard holds no text. Always counts as handled.
  void paste(korvo_ui::Context& cx);

  // The key table (text_input_keys.cpp): true when the field took the press, which must then go
  // no further. Ctrl is the editing modifier; every press with Ctrl stamps `last_shortcut_at`.
  bool handle_key(const korvo_ui::KeyPress& press, korvo_ui::Context& cx);

  // One of the editor's line operations; only in multi-line fields, and in read-only ones only
  // SelectLine.
  void run_editor_op(EditorOp op, korvo_ui::Context& cx);

  // Platform text entry (input_handler.cpp), ranges in UTF-16 code units as the platform counts.
  //
  // The text of `range` (its start moved onto a character boundary) and the range it covers.
  // A masked field gives its "*" form (one "*" per UTF-16 unit), never the text.
  std::pair<std::string, Utf16Range> range_text(Utf16Range range) const;
  // The selection; `reversed` when head lies before anchor.
  std::pair<Utf16Range, bool> selection_utf16() const;
  std::optional<Utf16Range> composition_range() const;
  // Typed or composed text: dropped while the last Ctrl press is under 150 ms old and in a
  // read-only field; pairs brackets in code mode; otherwise replaces `range` (or the selection).
  void commit_text(std::optional<Utf16Range> range, std::string_view text, korvo_ui::Context& cx);
  // The input method's provisional text: replaces `range` (or the selection) and marks it;
  // `selected` (within the new text) becomes the selection. Ignored in a read-only field.
  void compose_text(std::optional<Utf16Range> range, std::string_view text,
                    std::optional<Utf16Range> selected, korvo_ui::Context& cx);
  // A clipboard item that the platform's text entry hands the field (not Ctrl+V): its plain
  // text is committed like typed text; an item without text is ignored. No Linux input method
  // sends one today; the door stays for those that will.
  void commit_clipboard_item(std::optional<std::string_view> plain_text, korvo_ui::Context& cx);
  // Ends a composition without committing: the mark goes, the text stays.
  void end_composition(korvo_ui::Context& cx);
  // A caret-sized rectangle (window coordinates) at the start of `range`; none before the first
  // paint. `element_bounds` are the field element's bounds.
  std::optional<QRectF> caret_rect(Utf16Range range, QRectF element_bounds) const;
  // The UTF-16 index that a click at `point` would put the caret at; none before the first paint.
  std::optional<std::size_t> index_at_point(QPointF point) const;

  // Caret blink (caret_blink.cpp). The painter calls `start_blink` whenever it draws the field
  // (the first call joins the app's one shared blink timer) and `set_focused` with the field's
  // focus each frame; gaining or losing focus shows the caret at once.
  static void start_blink(const korvo_ui::Entity<TextInput>& field);
  void set_focused(bool focused);

  // The field's state. Views and the painter read it and set the flags directly.
  std::optional<ByteRange> marked_range;            // the input method's composition
  std::vector<ByteRange> find_marks;  // ranges the painter marks (a find bar's matches), ascending
  std::optional<std::string> path;                  // the document shown; set it with set_path
  std::shared_ptr<HighlightCache> highlight_cache;  // highlight_spans' (field_highlight.h)
  std::shared_ptr<StyledSpanCache> styled_spans;    // the render pass's (field_spans.h)
  std::uint64_t diff_base_revision = 0;             // revision taken when diff_base last changed
  std::optional<std::string> diff_base;             // set it with set_diff_base
  std::optional<std::pair<std::uint64_t, std::uint64_t>> diff_cache_keys;  // (text, base)
  std::optional<line_diff::LineChanges> diff_cache;
  std::optional<korvo_ui::Instant> last_shortcut_at;  // the last press with Ctrl
  korvo_ui::FocusHandle focus;
  FieldFont font;
  std::string placeholder;  // shown while empty and unfocused
  std::shared_ptr<SharedText> shared_text;
  std::shared_ptr<LayoutRecord> layout;  // the painter's last layout
  korvo_ui::TextStyle style;
  float font_size = 0;
  float line_height = 0;     // font_size × kLineHeightFactor
  float visible_height = 0;  // what page moves step by: the painter keeps it, or the host
  bool multi_line = false;
  bool masked = false;           // password: drawn as one "*" per byte; copying refused
  bool submit_on_enter = false;  // multi-line: plain Enter goes to the view, Shift+Enter breaks
  bool caret_visible = true;     // blink phase
  bool blinking = false;         // true while focused; only then the blink flips caret_visible
  bool blink_started = false;    // the painter has joined the blink timer
  bool show_changes = false;     // the painter marks changes against diff_base
  bool show_current_line = false;  // multi-line: the caret's line gets a faint band
  // The host gives visible_height (a scroll container's viewport around the field); otherwise
  // the painter keeps it as the part of the text inside the window.
  bool visible_height_from_host = false;
  bool read_only = false;
  // Smart Enter and bracket pairs; an editable code-mode field also leaves Alt+Up and Alt+Down
  // (with or without Shift) to its host, whose editor moves and copies lines with them.
  bool code_mode = false;
  // (Added for the render pass.) The field's copy of the window's theme: its text, placeholder,
  // selection and caret colours. render_field sets it from the view's theme.
  style::Theme theme = style::default_theme();

 private:
  // Clears the mark, asks for a repaint.
  void changed(korvo_ui::Context& cx);

  std::shared_ptr<CaretBlink> blink_;  // the app's shared timer, once joined
};

}  // namespace korvo::gui::text_input
