// korvo/gui/text_input/editor_ops.h — what makes the Files tab's document field an editor rather
// than a text box: the eleven line operations bound in the "MdEditor" key context, and the typing
// rules of code mode (smart Enter with list continuation, bracket and quote pairs, deleting an
// empty pair). Each is a pure function from the text, the selection and a small context to an
// optional TextEdit, which the field applies as one undo step; no edit means nothing to do.
//   auto context = editor_context("src/a.py", text);
//   if (auto edit = editor_op(EditorOp::ToggleComment, text, anchor, head, context)) ...
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo/gui/text_input/shared_text.h"

namespace korvo::gui::text_input {

enum class EditorOp : std::uint8_t {
  Indent = 0,
  Outdent = 1,
  ToggleComment = 2,
  SelectLine = 3,
  DeleteLine = 4,
  MoveLineUp = 5,
  MoveLineDown = 6,
  CopyLineUp = 7,
  CopyLineDown = 8,
  NewLineBelow = 9,
  NewLineAbove = 10,
};

// An operation's registration with the UI framework: its action name, documentation text and
// default key in the "MdEditor" context.
struct EditorAction {
  EditorOp op;
  std::string_view name;
  std::string_view documentation;
  std::string_view key;
};
extern const std::array<EditorAction, 11> kEditorActions;
inline constexpr std::string_view kEditorKeyContext = "MdEditor";

struct EditorContext {
  std::string indent_unit;                    // "\t", "  " or "    "
  std::optional<std::string> comment_prefix;  // none for a kind without line comments
};

// The indent unit of `text`, judged from its first 2000 lines: a tab when tab-indented lines
// outnumber space-indented ones, else 2 spaces when the smallest space indent is exactly 2, else
// 4 spaces.
std::string indent_unit(std::string_view text);

// The line-comment marker of a file kind named by an extension or a whole file name, leading dots
// removed and ASCII case ignored: "RS" gives "//", ".gitignore" and "Makefile" "#". None for a
// word the table does not list, an empty word, and so for one that is not UTF-8 (the table's
// words are ASCII).
std::optional<std::string> line_comment_prefix(std::string_view word);

// The line-comment marker for the file at `path`: of its extension (the text after the last "."
// of the file name, unless that dot starts the name), else of the whole file name.
std::optional<std::string> comment_prefix(std::string_view path);

// Both of the above for one operation on `text` of the file at `path`.
EditorContext editor_context(std::string_view path, std::string_view text);

// The operation's edit of `text` with the selection anchor..head; none when it does not apply.
std::optional<TextEdit> editor_op(EditorOp op, std::string_view text, std::size_t anchor,
                                  std::size_t head, const EditorContext& context);

// Enter in a code-mode field: continues a Markdown list item (a checked box continues unchecked,
// "9." continues as "10."), ends the list on an empty item, and otherwise starts a new line at
// the current line's indent (cut to the caret's column).
TextEdit smart_enter(std::string_view text, std::size_t anchor, std::size_t head, bool markdown);

// One character typed into a code-mode field: skips over a matching closer, wraps a selection in
// a pair, or inserts a pair with the caret between; none when the character is typed normally.
std::optional<TextEdit> pair_for_typed(std::string_view text, std::size_t anchor, std::size_t head,
                                       std::string_view typed, bool markdown);

// The range of an empty bracket or quote pair around `caret`, for Backspace to delete whole.
std::optional<std::pair<std::size_t, std::size_t>> pair_around_caret(std::string_view text,
                                                                     std::size_t caret);

// One line of a text: its first byte and its length in bytes without the line break.
struct LineStart {
  std::size_t start = 0;
  std::size_t width = 0;
  friend bool operator==(const LineStart&, const LineStart&) = default;
};

// The lines of the text that `runs` make when joined, in order: every "\n" ends one, and the
// text after the last one (possibly empty) is the last line, so an empty text has one line.
// The Changes view keeps this table so that scrolling and the cursor never rescan the text.
std::vector<LineStart> line_starts(std::span<const std::string_view> runs);

}  // namespace korvo::gui::text_input
