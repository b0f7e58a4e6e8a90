// korvo_ui/input_method.cpp — platform text entry through the last frame's tree: typed text that
// no key handler took, input-method commits and compositions, and the input method's queries,
// all answered by the focused element's input handler (or, for older elements, its on_ime).
#include "korvo_ui/window.h"

#include "korvo_ui/element_extras.h"
#include "korvo_ui/internal/window_state.h"

#include <QtCore/QString>

#include <algorithm>

namespace korvo_ui {
namespace {

using internal::Frame;

std::size_t utf16_length(std::string_view utf8) {
  return static_cast<std::size_t>(
      QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).size());
}

QString qstring(const std::string& s) { return QString::fromStdString(s); }

// The node of the innermost element on `path` with an input handler or an on_ime listener.
int ime_node(const Frame& frame, const std::vector<int>& path) {
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const ElementExtras* x = frame.nodes[*it].element->extras_if();
    if (x && (x->input || x->ime)) return *it;
  }
  return internal::kNone;
}

}  // namespace

InputHandler* Window::input_target() const {
  int n = ime_node(inner_->frame, focus_path());
  if (n == internal::kNone) return nullptr;
  return inner_->frame.nodes[n].element->extras_if()->input.get();
}

bool Window::has_ime_target() const {
  return ime_node(inner_->frame, focus_path()) != internal::kNone;
}

bool Window::deliver_typed_text(const KeyDownEvent& e) {
  if (e.text.empty()) return false;
  // Chords are commands, not text; AltGr is how a layout types its third-level characters.
  const Modifiers& m = e.keystroke.modifiers;
  if ((m.control || m.alt || m.super_key) && !e.alt_graph) return false;
  if (static_cast<unsigned char>(e.text[0]) < 0x20 || e.text[0] == 0x7f) return false;
  InputHandler* h = input_target();
  if (!h) return false;
  h->commit(h->composition(), e.text);
  inner_->ime_changed = true;
  request_frame();
  return true;
}

void Window::ime(const ImeEvent& e) {
  int n = ime_node(inner_->frame, focus_path());
  if (n == internal::kNone) return;
  ElementExtras* x = inner_->frame.nodes[n].element->extras_if();
  if (!x->input) {
    EventContext cx(*this, DispatchPhase::Bubble);
    cx.set_bounds(inner_->frame.nodes[n].bounds);
    x->ime(e, cx);
    return;
  }
  // Keep the handler alive through its own calls: a commit may make the view drop the element.
  std::shared_ptr<InputHandler> h = x->input;
  std::optional<Utf16Range> composition = h->composition();
  if (!e.commit.empty() || e.replacement_length > 0) {
    std::optional<Utf16Range> range = composition;
    if (!range && e.replacement_length > 0) {
      // Relative to the caret, as Qt counts; kept inside the text.
      InputHandler::Selection sel = h->selection();
      auto caret = static_cast<long long>(sel.reversed ? sel.range.start : sel.range.end);
      auto length = static_cast<long long>(h->text_length());
      long long start = std::clamp(caret + e.replacement_start, 0LL, length);
      long long end = std::clamp(start + e.replacement_length, start, length);
      range = Utf16Range{static_cast<std::size_t>(start), static_cast<std::size_t>(end)};
    }
    h->commit(range, e.commit);
    composition.reset();
  } else if (e.preedit.empty() && composition) {
    // An empty event ends the composition and takes its provisional text away.
    h->compose(composition, "", std::nullopt);
    composition.reset();
  }
  if (!e.preedit.empty()) {
    // The cursor attribute is where the selection goes within the provisional text.
    std::optional<Utf16Range> selected;
    if (e.preedit_cursor >= 0) {
      auto at = std::min(static_cast<std::size_t>(e.preedit_cursor), e.preedit.size());
      std::size_t u = utf16_length(std::string_view(e.preedit).substr(0, at));
      selected = Utf16Range{u, u};
    }
    h->compose(composition, e.preedit, selected);
  }
  inner_->ime_changed = true;
  request_frame();
}

std::optional<QRectF> Window::ime_cursor_rect() const {
  int n = ime_node(inner_->frame, focus_path());
  if (n == internal::kNone) return std::nullopt;
  const ElementExtras* x = inner_->frame.nodes[n].element->extras_if();
  if (x->input) {
    InputHandler::Selection sel = x->input->selection();
    std::size_t caret = sel.reversed ? sel.range.start : sel.range.end;
    return x->input->caret_rect(Utf16Range{caret, caret}, inner_->frame.nodes[n].bounds);
  }
  return x->ime_cursor ? x->ime_cursor() : inner_->frame.nodes[n].bounds;
}

QVariant Window::input_method_query(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return has_ime_target();
  if (query == Qt::ImCursorRectangle) {
    auto r = ime_cursor_rect();
    return r ? QVariant(*r) : QVariant();
  }
  InputHandler* h = input_target();
  if (!h) return {};
  InputHandler::Selection sel = h->selection();
  const std::size_t caret = sel.reversed ? sel.range.start : sel.range.end;
  const std::size_t anchor = sel.reversed ? sel.range.end : sel.range.start;
  switch (query) {
    case Qt::ImHints: {
      InputHints hints = h->hints();
      Qt::InputMethodHints out = Qt::ImhNone;
      if (hints.hidden_text) out |= Qt::ImhHiddenText;
      if (hints.sensitive_data) out |= Qt::ImhSensitiveData;
      if (hints.no_prediction) out |= Qt::ImhNoPredictiveText;
      if (hints.multi_line) out |= Qt::ImhMultiLine;
      return static_cast<int>(out);
    }
    case Qt::ImSurroundingText:
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
      std::size_t from =
          sel.range.start > kSurroundingTextUnits ? sel.range.start - kSurroundingTextUnits : 0;
      InputHandler::RangeText around =
          h->range_text(Utf16Range{from, sel.range.end + kSurroundingTextUnits});
      const std::size_t base = around.range.start;
      if (query == Qt::ImSurroundingText) return qstring(around.text);
      std::size_t at = query == Qt::ImCursorPosition ? caret : anchor;
      return static_cast<int>(at >= base ? at - base : 0);
    }
    case Qt::ImCurrentSelection:
      return qstring(h->range_text(sel.range).text);
    case Qt::ImTextBeforeCursor: {
      std::size_t from = caret > kSurroundingTextUnits ? caret - kSurroundingTextUnits : 0;
      return qstring(h->range_text(Utf16Range{from, caret}).text);
    }
    case Qt::ImTextAfterCursor:
      return qstring(h->range_text(Utf16Range{caret, caret + kSurroundingTextUnits}).text);
    case Qt::ImAbsolutePosition:
      return static_cast<int>(caret);
    default:
      return {};
  }
}

}  // namespace korvo_ui
