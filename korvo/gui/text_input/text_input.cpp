// korvo/gui/text_input/text_input.cpp — the field's state and its operations on the shared text:
// setting and loading text, edits from views, line jumps, the document path and diff base with
// the cached line diff, the clipboard, and the editor's line operations.
#include "korvo/gui/text_input/text_input.h"

#include "korvo/gui/text_input/caret_blink.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

namespace korvo::gui::text_input {
namespace {

// The clipboard of the platform; null without a GUI application (headless tools).
QClipboard* clipboard() {
  // The cast gives null both when no application exists and when it is a plain QCoreApplication,
  // so QGuiApplication::clipboard() is reached only with a GUI application running.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

// Offset after `n` characters from `from`, stopping at a "\n" or the end.
std::size_t advance_chars_in_line(std::string_view text, std::size_t from, std::size_t n) {
  // Counts code points, not bytes or clusters: after a lead byte, the continuation bytes
  // (10xxxxxx) are skipped with it. In "éa", n = 1 from 0 gives 2. A large n stops at the line's
  // end.
  std::size_t i = from;
  while (n > 0 && i < text.size() && text[i] != '\n') {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    --n;
  }
  return i;
}

}  // namespace

// line_height is computed from the size parameter rather than from font_size, so it doesn't depend
// on the order in which the members are declared.
TextInput::TextInput(std::string_view initial_text, std::string placeholder_text,
                     FieldFont field_font, bool is_multi_line, korvo_ui::TextStyle text_style,
                     float size)
    : font(std::move(field_font)),
      placeholder(std::move(placeholder_text)),
      shared_text(std::make_shared<SharedText>(initial_text)),
      layout(std::make_shared<LayoutRecord>()),
      style(std::move(text_style)),
      font_size(size),
      line_height(size * kLineHeightFactor),
      multi_line(is_multi_line) {}

TextInput::~TextInput() = default;

// Ends the operations here that touch the text or the caret. Call it after the shared text is
// updated; it drops the marked range before views are notified, so none is left over from the
// earlier state.
void TextInput::changed(korvo_ui::Context& cx) {
  marked_range.reset();
  cx.notify();
}

// Starts afresh: reset_to also empties the undo history, so the previous text can't be brought
// back by undo. The caret goes to the end, whereas replace_text puts it at 0.
void TextInput::set_text(std::string_view text, korvo_ui::Context& cx) {
  shared_text->reset_to(text, /*caret_at_end=*/true);
  changed(cx);
}

void TextInput::replace_text(std::string_view text, korvo_ui::Context& cx) {
  shared_text->reset_to(text, /*caret_at_end=*/false);
  changed(cx);
}

void TextInput::insert(const TextEdit& edit, korvo_ui::Context& cx) {
  if (read_only) return;
  shared_text->apply_edit(edit, cx.app().now());
  changed(cx);
}

void TextInput::delete_range(std::size_t start, std::size_t end, korvo_ui::Context& cx) {
  // An empty or reversed range leaves the field alone, with no notification and the marked range
  // kept.
  if (start >= end) return;
  shared_text->replace_range(start, end, "", multi_line, cx.app().now());
  changed(cx);
}

std::optional<std::string> TextInput::selected_text() const {
  auto [lo, hi] = shared_text->selection_range();
  if (lo == hi) return std::nullopt;
  return shared_text->text().substr(lo, hi - lo);
}

void TextInput::go_to_line(std::size_t line, std::size_t column, korvo_ui::Context& cx) {
  const std::string& text = shared_text->text();
  std::size_t start = 0;
  bool found = true;
  for (std::size_t l = 1; l < std::max<std::size_t>(line, 1); ++l) {
    std::size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      found = false;
      break;
    }
    start = nl + 1;
  }
  std::size_t caret = found ? advance_chars_in_line(text, start, column) : text.size();
  shared_text->set_selection(caret, caret);
  changed(cx);
}

void TextInput::set_path(std::optional<std::string> new_path, korvo_ui::Context& cx) {
  // Setting the same path again keeps the highlight cache, which is dropped when the path differs.
  if (new_path == path) return;
  path = std::move(new_path);
  highlight_cache.reset();
  cx.notify();
}

void TextInput::set_diff_base(std::optional<std::string> base, korvo_ui::Context& cx) {
  if (base == diff_base) return;
  diff_base = std::move(base);
  // A fresh revision lets diff_hunks tell this base from the one before without comparing texts; 0
  // stands for no base.
  diff_base_revision = diff_base ? take_revision() : 0;
  diff_cache.reset();
  diff_cache_keys.reset();
  cx.notify();
}

// Computes the diff on demand and reuses it while both the text and base revisions match. Null
// means no base is set; an empty base is still diffed. The pointer refers to the cache, so don't
// keep it across an edit or a new base.
const line_diff::LineChanges* TextInput::diff_hunks() {
  if (!diff_base) return nullptr;
  const std::pair keys{shared_text->revision(), diff_base_revision};
  if (!diff_cache || diff_cache_keys != keys) {
    diff_cache = line_diff::diff_lines(*diff_base, shared_text->text());
    diff_cache_keys = keys;
  }
  return &*diff_cache;
}

bool TextInput::copy_selection() {
  if (masked) return false;
  std::optional<std::string> text = selected_text();
  if (!text) return false;
  if (QClipboard* c = clipboard()) c->setText(QString::fromStdString(*text));
  return true;
}

bool TextInput::cut_selection(korvo_ui::Context& cx) {
  // A password leaves the field by deletion only, never through the clipboard.
  if (masked) {
    // Checks for a selection only, so that cutting a bare caret reports false as it does in an
    // unmasked field.
    if (!selected_text()) return false;
  } else if (!copy_selection()) {
    return false;
  }
  auto [lo, hi] = shared_text->selection_range();
  shared_text->replace_range(lo, hi, "", multi_line, cx.app().now());
  changed(cx);
  return true;
}

void TextInput::paste(korvo_ui::Context& cx) {
  QClipboard* c = clipboard();
  if (!c) return;
  const std::string text = c->text().toStdString();
  // With no text on the clipboard the selection stays, rather than being replaced by nothing.
  if (text.empty()) return;
  auto [lo, hi] = shared_text->selection_range();
  shared_text->replace_range(lo, hi, text, multi_line, cx.app().now());
  changed(cx);
}

void TextInput::run_editor_op(EditorOp op, korvo_ui::Context& cx) {
  if (!multi_line) return;
  // SelectLine is the one operation let through in a read-only field.
  if (read_only && op != EditorOp::SelectLine) return;
  const std::string& text = shared_text->text();
  EditorContext context = editor_context(path.value_or(""), text);
  std::optional<TextEdit> edit =
      editor_op(op, text, shared_text->anchor(), shared_text->head(), context);
  // No edit means the operation doesn't apply: no undo step is added and views aren't notified.
  if (!edit) return;
  // The edit carries its own anchor and head, so text and selection change together.
  shared_text->apply_edit(*edit, cx.app().now());
  changed(cx);
}

}  // namespace korvo::gui::text_input
