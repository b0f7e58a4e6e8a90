// korvo_ui/input_handler.h — the door between the platform's text entry and an editable element:
// typed text that no key handler took, input-method commits and compositions, and the input
// method's questions (the text around the caret, the selection, where to put its candidate
// window). The platform counts in UTF-16 code units, so every range here is in those units.
//   div().track_focus(focus).input_handler(std::make_shared<MyFieldHandler>(field));
// The window asks the handler of the innermost element on the focus path. UI thread only.
#pragma once

#include <QtCore/QPointF>
#include <QtCore/QRectF>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace korvo_ui {

// [start, end) in UTF-16 code units of the element's text.
struct Utf16Range {
  std::size_t start = 0;
  std::size_t end = 0;
  std::size_t length() const { return end > start ? end - start : 0; }
  friend bool operator==(const Utf16Range&, const Utf16Range&) = default;
};

// What the input method is told about the field, so that it neither learns nor suggests a secret.
struct InputHints {
  bool hidden_text = false;     // a password: shown as "*", never handed out
  bool sensitive_data = false;  // not to be stored or learnt by the input method
  bool no_prediction = false;   // no word suggestions
  bool multi_line = false;
  friend bool operator==(const InputHints&, const InputHints&) = default;
};

class InputHandler {
 public:
  virtual ~InputHandler() = default;

  struct RangeText {
    std::string text;  // UTF-8; a hidden field's stand-in form, never its text
    Utf16Range range;  // the range the text actually covers
  };
  // The text of `range`, its ends moved onto character boundaries.
  virtual RangeText range_text(Utf16Range range) = 0;
  // The whole text's length in UTF-16 units.
  virtual std::size_t text_length() = 0;
  struct Selection {
    Utf16Range range;
    bool reversed = false;  // the caret is at range.start
  };
  virtual Selection selection() = 0;
  virtual std::optional<Utf16Range> composition() = 0;
  // Typed or committed text replaces `range` (none: the selection). The window names the
  // composition's range while there is one, so a commit takes the composed text's place.
  virtual void commit(std::optional<Utf16Range> range, std::string_view text) = 0;
  // Provisional text replaces `range` (none: the selection) and is marked; `selected` is the
  // selection within the new text. Empty text removes the composition.
  virtual void compose(std::optional<Utf16Range> range, std::string_view text,
                       std::optional<Utf16Range> selected) = 0;
  // The composition ends where it is, without committing.
  virtual void end_composition() = 0;
  // A caret-sized rectangle at the start of `range`, window coordinates; none when unknown.
  virtual std::optional<QRectF> caret_rect(Utf16Range range, QRectF element_bounds) = 0;
  // The text index under a window point; none when unknown.
  virtual std::optional<std::size_t> index_at_point(QPointF point) = 0;
  virtual InputHints hints() = 0;
};

}  // namespace korvo_ui
