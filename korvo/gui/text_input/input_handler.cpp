// korvo/gui/text_input/input_handler.cpp — the field's platform text entry: UTF-16 ranges
// converted onto the text, commits with the shortcut rule and code mode's bracket pairs,
// compositions with their mark, the input method's geometry, and the wiring to the element.
#include "korvo/gui/text_input/input_handler.h"

#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/text_input/text_render.h"
#include "korvo/gui/text_input/utf16.h"

#include <algorithm>
#include <chrono>

namespace korvo::gui::text_input {
namespace {

// A shortcut's key can reach the platform's text entry as well as the key table; text that
// arrives this soon after a Ctrl press is that echo, not typing.
constexpr std::chrono::milliseconds kShortcutTextGuard{150};

// A range given backwards becomes empty at its start: {5, 2} is converted as {5, 5}. Callers can
// therefore rely on end not being before start when they subtract the two.
ByteRange to_bytes(std::string_view text, Utf16Range range) {
  std::size_t start = utf16_to_byte(text, range.start);
  std::size_t end = utf16_to_byte(text, std::max(range.start, range.end));
  return {start, std::max(start, end)};
}

Utf16Range to_utf16(std::string_view text, std::size_t start, std::size_t end) {
  return {byte_to_utf16(text, start), byte_to_utf16(text, end)};
}

}  // namespace

// The returned range is converted back from the bytes really used, so it describes the returned
// text even when that differs from the request. A masked field yields one '*' per UTF-16 unit, not
// per byte: "ä" takes two bytes but gives one star, which keeps the stars in step with the offsets
// of the other queries.
std::pair<std::string, Utf16Range> TextInput::range_text(Utf16Range range) const {
  const std::string& text = shared_text->text();
  ByteRange b = to_bytes(text, range);
  Utf16Range actual = to_utf16(text, b.start, b.end);
  if (masked) return {std::string(actual.length(), '*'), actual};
  return {text.substr(b.start, b.end - b.start), actual};
}

// The flag is true when the head lies before the anchor, since the ordered range alone no longer
// tells which end moves.
std::pair<Utf16Range, bool> TextInput::selection_utf16() const {
  auto [lo, hi] = shared_text->selection_range();
  return {to_utf16(shared_text->text(), lo, hi), shared_text->head() < shared_text->anchor()};
}

std::optional<Utf16Range> TextInput::composition_range() const {
  if (!marked_range) return std::nullopt;
  return to_utf16(shared_text->text(), marked_range->start, marked_range->end);
}

void TextInput::commit_text(std::optional<Utf16Range> range, std::string_view text,
                            korvo_ui::Context& cx) {
  const korvo_ui::Instant now = cx.app().now();
  // A clock that went backwards gives no elapsed time; the text is dropped as too early.
  if (last_shortcut_at && (now < *last_shortcut_at || now - *last_shortcut_at < kShortcutTextGuard))
    return;
  if (read_only) return;
  SharedText& st = *shared_text;
  const std::pair<std::size_t, std::size_t> selection = st.selection_range();
  std::pair<std::size_t, std::size_t> target = selection;
  if (range) {
    ByteRange b = to_bytes(st.text(), *range);
    target = {b.start, b.end};
  }
  // Pairing works from the anchor and head, so it is tried only when the text would replace
  // exactly the selection. A range elsewhere, or a commit while a composition is marked, is
  // inserted as it stands.
  if (code_mode && !marked_range && target == selection) {
    // A field without a path is treated as not Markdown.
    const bool markdown = path && highlight::is_markdown_path(*path);
    if (auto edit = pair_for_typed(st.text(), st.anchor(), st.head(), text, markdown)) {
      st.apply_edit(*edit, now);
      changed(cx);
      return;
    }
  }
  // Reached for plain fields and also in code mode when pair_for_typed has no edit to offer.
  st.replace_range(target.first, target.second, text, multi_line, now);
  changed(cx);
}

void TextInput::compose_text(std::optional<Utf16Range> range, std::string_view text,
                             std::optional<Utf16Range> selected, korvo_ui::Context& cx) {
  if (read_only) return;
  SharedText& st = *shared_text;
  // Without a range the provisional text replaces the selection; the existing mark is not
  // consulted, so a caller that updates a composition has to name the range.
  auto [lo, hi] = st.selection_range();
  if (range) {
    ByteRange b = to_bytes(st.text(), *range);
    lo = b.start;
    hi = b.end;
  }
  SharedText::Replaced r = st.replace_range(lo, hi, text, multi_line, cx.app().now());
  // What went in, which in a one-line field lacks the line breaks the input method sent.
  const std::string_view inserted = std::string_view(st.text()).substr(r.start, r.caret - r.start);
  // Empty provisional text removes the mark instead of leaving an empty one, so composition_range
  // reports no composition.
  if (inserted.empty()) {
    marked_range.reset();
  } else {
    // The mark is in bytes: "かn" inserted at byte 1 takes 3 + 1 bytes and is marked as [1, 5).
    marked_range = ByteRange{r.start, r.caret};
  }
  // The selection counts UTF-16 units from the start of the inserted text, not of the field. For
  // "かn" at byte 1, unit 1 is 3 bytes in, which puts the caret at byte 4.
  if (selected) {
    st.set_selection(r.start + utf16_to_byte(inserted, selected->start),
                     r.start + utf16_to_byte(inserted, selected->end));
  }
  // Unlike commit_text, this does not call changed(); provisional text only notifies.
  cx.notify();
}

// Going through commit_text puts clipboard text under the same shortcut wait and read-only rule as
// typing. An item without plain text does nothing.
void TextInput::commit_clipboard_item(std::optional<std::string_view> plain_text,
                                      korvo_ui::Context& cx) {
  if (plain_text) commit_text(std::nullopt, *plain_text, cx);
}

// Only the mark goes; the provisional text stays in the field as ordinary text. Without a mark
// there is nothing to redraw, so no notification is sent.
void TextInput::end_composition(korvo_ui::Context& cx) {
  if (!marked_range) return;
  marked_range.reset();
  cx.notify();
}

// Only the start of the range is used. An empty layout has no glyph positions to answer from,
// hence no rectangle.
std::optional<QRectF> TextInput::caret_rect(Utf16Range range, QRectF element_bounds) const {
  if (layout->empty()) return std::nullopt;
  std::size_t start = utf16_to_byte(shared_text->text(), range.start);
  return caret_rect_at(*layout, start, element_bounds.topLeft());
}

std::optional<std::size_t> TextInput::index_at_point(QPointF point) const {
  std::optional<std::size_t> at = position_at_point(*layout, point);
  if (!at) return std::nullopt;
  const std::string& text = shared_text->text();
  // The position comes from the recorded layout, not from the current text, so it is limited to
  // the text's size before conversion.
  return byte_to_utf16(text, std::min(*at, text.size()));
}

korvo_ui::InputHandler::RangeText TextInputHandler::range_text(korvo_ui::Utf16Range range) {
  auto [text, actual] = field_->range_text(range);
  return {std::move(text), actual};
}

// Counted in UTF-16 units, this equals the number of stars a masked field shows: "pässw" is 6
// bytes but 5 units.
std::size_t TextInputHandler::text_length() { return utf16_length(field_->shared_text->text()); }

korvo_ui::InputHandler::Selection TextInputHandler::selection() {
  auto [range, reversed] = field_->selection_utf16();
  return {range, reversed};
}

std::optional<korvo_ui::Utf16Range> TextInputHandler::composition() {
  return field_->composition_range();
}

void TextInputHandler::commit(std::optional<korvo_ui::Utf16Range> range, std::string_view text) {
  // Edits go through the entity's update, which supplies the context they notify through; the
  // queries read the field directly.
  field_.update([&](TextInput& t, korvo_ui::Context& cx) { t.commit_text(range, text, cx); });
}

void TextInputHandler::compose(std::optional<korvo_ui::Utf16Range> range, std::string_view text,
                               std::optional<korvo_ui::Utf16Range> selected) {
  field_.update(
      [&](TextInput& t, korvo_ui::Context& cx) { t.compose_text(range, text, selected, cx); });
}

void TextInputHandler::end_composition() {
  field_.update([](TextInput& t, korvo_ui::Context& cx) { t.end_composition(cx); });
}

std::optional<QRectF> TextInputHandler::caret_rect(korvo_ui::Utf16Range range,
                                                   QRectF element_bounds) {
  return field_->caret_rect(range, element_bounds);
}

std::optional<std::size_t> TextInputHandler::index_at_point(QPointF point) {
  return field_->index_at_point(point);
}

korvo_ui::InputHints TextInputHandler::hints() {
  const bool secret = field_->masked;
  return {secret, secret, secret, field_->multi_line};
}

void attach_input(korvo_ui::Element& element, const korvo_ui::Entity<TextInput>& field,
                  korvo_ui::Window& window) {
  window.observe(field);
  TextInput::start_blink(field);
  // The focus state is read again on every call, so the field follows the window's focus from
  // frame to frame.
  field->set_focused(field->focus.is_focused(window));
  element.track_focus(field->focus)
      .key_context(kFieldKeyContext)
      .on_key_down_first([field](const korvo_ui::KeyDownEvent& e, korvo_ui::EventContext& ecx) {
        bool taken = field.update(
            [&](TextInput& t, korvo_ui::Context& cx) { return t.handle_key(e.keystroke, cx); });
        // A press the field took must not also trigger a handler further along. One it leaves can
        // still come back as text through commit_text.
        if (taken) ecx.stop_propagation();
      })
      .input_handler(std::make_shared<TextInputHandler>(field));
}

}  // namespace korvo::gui::text_input
