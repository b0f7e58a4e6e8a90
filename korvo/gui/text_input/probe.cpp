/*
 * Turns one JSON line into one operation on the stored field and answers with one JSON line. Size,
 * JSON shape and the presence of an operation name are checked first, then the clock moves, and a
 * chain of string comparisons picks the operation. The path, the line mode and the clock carry
 * over between lines, so the same line can act differently after another "new". A refused line
 * answers with an error in place of the state and leaves the field's text and selection as they
 * were.
 */
#include "korvo/gui/text_input/probe.h"

#include <optional>

#include "korvo/gui/highlight/language_words.h"
#include "korvo/gui/text_input/editor_ops.h"
#include "korvo_client/json.h"
#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {
namespace {

using korvo_client::Json;

std::string error_line(std::string_view message) {
  return Json{{"error", std::string(message)}}.dump();
}

// A missing field and one of another type both give nullopt, so a caller using value_or("") reads
// "text":5 as empty text.
std::optional<std::string> string_field(const Json& op, const char* name) {
  const auto it = op.find(name);
  if (it == op.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool bool_field(const Json& op, const char* name) {
  const auto it = op.find(name);
  return it != op.end() && it->is_boolean() && it->get<bool>();
}

// Negative and fractional numbers are refused here. Offsets past the end pass, and set_selection
// cuts them to the text size.
std::optional<std::size_t> offset_field(const Json& op, const char* name) {
  const auto it = op.find(name);
  if (it == op.end() || !it->is_number_unsigned()) return std::nullopt;
  return static_cast<std::size_t>(it->get<std::uint64_t>());
}

}  // namespace

std::string TextProbe::run(std::string_view line) {
  if (line.size() > kProbeLineLimit) return error_line("line too long");
  const Json op = korvo_client::parse_json_or_discarded(line);
  if (op.is_discarded() || !op.is_object()) return error_line("not a JSON object");
  const auto name = string_field(op, "op");
  if (!name) return error_line("missing \"op\"");
  // The clock keeps its value: a line without "at_ms" reuses the last instant, and the clock has
  // already moved when an operation is refused further down.
  if (const auto it = op.find("at_ms"); it != op.end()) {
    if (!it->is_number_unsigned()) return error_line("\"at_ms\" must be a non-negative integer");
    now_ = Instant{} + std::chrono::milliseconds(it->get<std::uint64_t>());
  }
  // Read before the operation runs, so both describe the field as the previous line left it.
  const bool code_mode = !path_.empty();
  const auto [lo, hi] = field_.selection_range();

  if (*name == "new") {
    field_.reset_to(string_field(op, "text").value_or(""), true);
    path_ = string_field(op, "path").value_or("");
    // A value that is present but not a boolean reads as false; only an absent one falls back to
    // multi-line.
    multi_line_ = op.contains("multi_line") ? bool_field(op, "multi_line") : true;
  } else if (*name == "type") {
    const std::string text =
        korvo_client::unicode::from_utf8_lossy(string_field(op, "text").value_or(""));
    // Each cluster is a separate edit, so undo grouping treats it like a keystroke. The selection
    // is read again for each one, because the previous insert moved the caret and lo and hi are
    // stale by then.
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t next = korvo_client::unicode::next_grapheme(text, i);
      const std::string_view cluster = std::string_view(text).substr(i, next - i);
      i = next;
      if (code_mode) {
        if (auto edit = pair_for_typed(field_.text(), field_.anchor(), field_.head(), cluster,
                                       highlight::is_markdown_path(path_))) {
          field_.apply_edit(*edit, now_);
          continue;
        }
      }
      const auto [from, to] = field_.selection_range();
      field_.replace_range(from, to, cluster, multi_line_, now_);
    }
  } else if (*name == "paste") {
    // The whole text goes in as a single edit; with empty text this just deletes the selection.
    field_.replace_range(lo, hi, string_field(op, "text").value_or(""), multi_line_, now_);
  } else if (*name == "enter") {
    if (!multi_line_) return error_line("a single-line field takes no line break");
    if (code_mode) {
      field_.apply_edit(smart_enter(field_.text(), field_.anchor(), field_.head(),
                                    highlight::is_markdown_path(path_)),
                        now_);
    } else {
      field_.replace_range(lo, hi, "\n", true, now_);
    }
  } else if (*name == "backspace" || *name == "delete") {
    const bool word = bool_field(op, "word");
    auto range = *name == "backspace" ? field_.delete_backward_range(word)
                                      : field_.delete_forward_range(word);
    // With a bare caret in code mode, a pair around it overrides the range chosen above. A
    // selection or a word delete keeps its own range.
    if (*name == "backspace" && code_mode && lo == hi && !word) {
      if (auto pair = pair_around_caret(field_.text(), field_.head())) range = *pair;
    }
    field_.replace_range(range.first, range.second, "", multi_line_, now_);
  } else if (*name == "undo") {
    field_.undo();
  } else if (*name == "redo") {
    field_.redo();
  } else if (*name == "move") {
    const std::string to = string_field(op, "to").value_or("");
    const bool extend = bool_field(op, "extend");
    if (to == "left" || to == "right") {
      field_.move_horizontal(to == "right", extend);
    } else if (to == "up" || to == "down") {
      field_.move_vertical(to == "down", extend);
    } else if (to == "word_left" || to == "word_right") {
      field_.move_word(to == "word_right", extend);
    } else if (to == "line_start" || to == "line_end") {
      field_.move_line_edge(to == "line_start", extend);
    } else if (to == "text_start" || to == "text_end") {
      field_.move_text_edge(to == "text_start", extend);
    } else {
      return error_line("unknown \"to\"");
    }
  } else if (*name == "select") {
    const auto anchor = offset_field(op, "anchor");
    const auto head = offset_field(op, "head");
    if (!anchor || !head) return error_line("\"select\" needs \"anchor\" and \"head\"");
    field_.set_selection(*anchor, *head);
  } else if (*name == "editor") {
    std::string action = string_field(op, "name").value_or("");
    if (!action.starts_with("editor::")) action = "editor::" + action;
    const EditorAction* found = nullptr;
    for (const auto& a : kEditorActions) {
      if (a.name == action) found = &a;
    }
    if (found == nullptr) return error_line("unknown editor action");
    if (!multi_line_) return error_line("editor actions need a multi-line field");
    // When editor_op yields no edit the field stays as it is, and the answer still reports its
    // state.
    if (auto edit = editor_op(found->op, field_.text(), field_.anchor(), field_.head(),
                              editor_context(path_, field_.text()))) {
      field_.apply_edit(*edit, now_);
    }
  } else {
    return error_line("unknown \"op\"");
  }
  return Json{{"text", field_.text()}, {"anchor", field_.anchor()}, {"head", field_.head()}}.dump();
}

}  // namespace korvo::gui::text_input
