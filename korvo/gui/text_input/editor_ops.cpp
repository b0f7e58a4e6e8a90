/*
 * Computes line operations and typed-key edits as replacements of a byte range, together with the
 * selection that should follow. editor_op clamps the selection and hands it to one helper per
 * operation, which usually widens it to whole lines with block_of. Indenting several lines,
 * outdenting and comment toggling then go through BlockRewrite, which rebuilds the block and
 * records how each line changed, so that anchor and head can be carried over. The indent unit and
 * comment marker they need come from editor_context, which has to be filled beforehand. Enter and
 * pair handling are separate entry points that check their own offsets.
 */
#include "korvo/gui/text_input/editor_ops.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "korvo_client/unicode.h"

namespace korvo::gui::text_input {

// The rows follow the order of EditorOp's values. The array size is written here and in the
// header, so a new operation means changing both, and adding a case to editor_op.
const std::array<EditorAction, 11> kEditorActions = {{
    {EditorOp::Indent, "editor::Indent",
     "Indent the selected lines, or insert an indent at the caret.", "tab"},
    {EditorOp::Outdent, "editor::Outdent", "Take one indent off the selected lines.", "shift-tab"},
    {EditorOp::ToggleComment, "editor::ToggleComment", "Comment or uncomment the selected lines.",
     "cmd-/"},
    {EditorOp::SelectLine, "editor::SelectLine",
     "Select the caret's line; again, the next one too.", "cmd-l"},
    {EditorOp::DeleteLine, "editor::DeleteLine", "Delete the selected lines.", "cmd-shift-k"},
    {EditorOp::MoveLineUp, "editor::MoveLineUp", "Swap the selected lines with the line above.",
     "alt-up"},
    {EditorOp::MoveLineDown, "editor::MoveLineDown", "Swap the selected lines with the line below.",
     "alt-down"},
    {EditorOp::CopyLineUp, "editor::CopyLineUp", "Copy the selected lines above themselves.",
     "alt-shift-up"},
    {EditorOp::CopyLineDown, "editor::CopyLineDown", "Copy the selected lines below themselves.",
     "alt-shift-down"},
    {EditorOp::NewLineBelow, "editor::NewLineBelow",
     "Start a new line under the caret's, at its indent.", "cmd-enter"},
    {EditorOp::NewLineAbove, "editor::NewLineAbove",
     "Start a new line over the caret's, at its indent.", "cmd-shift-enter"},
}};

namespace {

namespace unicode = korvo_client::unicode;

// Lines of more than this are not read for the indent unit, so it stays cheap on large files.
constexpr std::size_t kIndentSampleLines = 2000;

// `names` does not own its words: it refers to a backing array that lives as long as the
// namespace-scope table below, so do not build one of these from a temporary list and keep it.
struct CommentKinds {
  std::string_view prefix;
  std::initializer_list<std::string_view> names;
};

// Searched from the top, and the first match wins. Extensions and whole file names share one list,
// so "Makefile" is found both as a file's name and as an extension.
const CommentKinds kCommentKinds[] = {
    {"//", {"rs",    "js",    "jsx",   "mjs",  "cjs",   "ts",   "tsx", "mts",  "cts",    "c",
            "h",     "cc",    "cpp",   "cxx",  "hpp",   "hh",   "m",   "mm",   "java",   "kt",
            "kts",   "swift", "go",    "cs",   "scala", "dart", "zig", "php",  "groovy", "gradle",
            "proto", "jsonc", "json5", "scss", "less",  "sol",  "fs",  "glsl", "wgsl"}},
    {"#",
     {"py",
      "rb",
      "sh",
      "bash",
      "zsh",
      "fish",
      "pl",
      "pm",
      "r",
      "yaml",
      "yml",
      "toml",
      "conf",
      "cfg",
      "env",
      "mk",
      "cmake",
      "nix",
      "ex",
      "exs",
      "jl",
      "ps1",
      "tf",
      "hcl",
      "gitignore",
      "gitattributes",
      "editorconfig",
      "dockerignore",
      "properties",
      "Dockerfile",
      "Makefile",
      "justfile",
      "Gemfile",
      "Rakefile"}},
    {"--", {"hs", "lua", "sql", "elm"}},
    {";", {"el", "s", "ini", "clj", "asm", "scm", "lisp", "cljs"}},
    {"%", {"erl", "tex"}},
};

// Only A to Z are folded, by adding 32; other bytes, those of multi-byte characters included, must
// match exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The search starts at pos - 1 because a newline at pos ends this line rather than starting it: in
// "ab\ncd", 2 gives 0 and 3 gives 3. Position 0 returns early, as pos - 1 would wrap round and
// search the whole text.
std::size_t line_start_of(std::string_view text, std::size_t pos) {
  if (pos == 0) return 0;
  const std::size_t newline = text.rfind('\n', pos - 1);
  return newline == std::string_view::npos ? 0 : newline + 1;
}

std::size_t line_end_of(std::string_view text, std::size_t pos) {
  const std::size_t newline = text.find('\n', pos);
  return newline == std::string_view::npos ? text.size() : newline;
}

std::size_t leading_blank_width(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
  return n;
}

// Steps by whole code points, so white space of several bytes counts as well. An empty line is
// blank.
bool is_blank(std::string_view line) {
  for (std::size_t i = 0; i < line.size();) {
    const auto d = unicode::decode_at(line, i);
    if (!unicode::is_white_space(d.code_point)) return false;
    i += d.length;
  }
  return true;
}

bool is_word_char(char32_t c) { return c == U'_' || unicode::is_alphanumeric(c); }

// The lines that the selection lo..hi touches: [start, end), never including the final "\n".
struct Block {
  std::size_t start = 0;
  std::size_t end = 0;
};

// In "ab\ncd\nef" the selection 1..6 ends at the start of "ef". hi steps back to 5, and the block
// is 0..5, the first two lines without the newline after "cd".
Block block_of(std::string_view text, std::size_t lo, std::size_t hi) {
  Block block;
  block.start = line_start_of(text, lo);
  // A selection that ends at column 0 does not take in that line.
  if (lo != hi && hi > 0 && text[hi - 1] == '\n') --hi;
  block.end = line_end_of(text, std::max(hi, block.start));
  return block;
}

// How one line of a block was changed: `removed` bytes at `column` became `inserted` bytes.
struct LineChange {
  std::size_t old_start = 0;
  std::size_t old_length = 0;
  // An offset in the whole edited text, as old_start is in the old one; column is counted from the
  // line's own start.
  std::size_t new_start = 0;
  std::size_t column = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
};

// Rebuilds a block line by line; `change` returns the (column, removed, replacement) of a line,
// or none to keep it. Offsets of anchor and head are carried across through their line.
class BlockRewrite {
 public:
  // Keeps a view of the text, which must outlive this object.
  BlockRewrite(std::string_view text, Block block) : text_(text), block_(block) {}

  template <typename Change>
  void rewrite(Change change) {
    std::size_t pos = block_.start;
    while (true) {
      const std::size_t end = line_end_of(text_, pos);
      const std::string_view line = text_.substr(pos, std::min(end, block_.end) - pos);
      // Starts as "nothing changed": with column, removed and inserted all 0, map() moves an
      // offset in this line only by the shift of the line's start.
      LineChange record{pos, line.size(), block_.start + out_.size(), 0, 0, 0};
      if (auto edit = change(line)) {
        const auto& [column, removed, replacement] = *edit;
        record.column = column;
        record.removed = removed;
        record.inserted = replacement.size();
        out_.append(line.substr(0, column));
        out_.append(replacement);
        out_.append(line.substr(column + removed));
        // Once set it stays set, and an edit that neither removes nor inserts does not count, so
        // callers can drop an edit without effect.
        changed_ = changed_ || removed > 0 || !replacement.empty();
      } else {
        out_.append(line);
      }
      lines_.push_back(record);
      // Newlines are written between lines only. The one after the block is outside the replaced
      // range and stays in the text.
      if (end >= block_.end) break;
      out_.push_back('\n');
      pos = end + 1;
    }
  }

  bool changed() const { return changed_; }

  // Offsets must not lie before the block, or the subtraction below would wrap; those of the
  // selection that made the block never do. An offset past the block, such as a selection end at
  // column 0 of the next line, moves by the change in the block's length. Additions come before
  // subtractions so that a shrinking block does not wrap the unsigned sum.
  std::size_t map(std::size_t p) const {
    if (p > block_.end) return p + out_.size() - (block_.end - block_.start);
    for (const LineChange& line : lines_) {
      if (p > line.old_start + line.old_length) continue;
      const std::size_t r = p - line.old_start;
      // Text before the edit keeps its place, text after it shifts, and an offset inside the
      // removed part lands after the insertion. With "// " put in at column 2, offset 1 stays 1
      // and 2 becomes 5; with 4 spaces removed at column 0, 3 becomes 0 and 6 becomes 2.
      if (r < line.column) return line.new_start + r;
      if (r >= line.column + line.removed) return line.new_start + r + line.inserted - line.removed;
      return line.new_start + line.column + line.inserted;
    }
    return p;
  }

  // Anchor and head are mapped separately, so a backward selection stays backward. The whole block
  // is replaced at once.
  TextEdit edit(std::size_t anchor, std::size_t head) const {
    return TextEdit{out_, block_.start, block_.end, map(anchor), map(head)};
  }

 private:
  std::string_view text_;
  Block block_;
  std::string out_;
  std::vector<LineChange> lines_;
  bool changed_ = false;
};

// column + removed must stay within the line, since rewrite() takes substr from there, which
// throws past the end.
struct LineEdit {
  std::size_t column;
  std::size_t removed;
  std::string replacement;
};

std::optional<TextEdit> indent(std::string_view text, std::size_t anchor, std::size_t head,
                               const EditorContext& context) {
  const std::size_t lo = std::min(anchor, head), hi = std::max(anchor, head);
  // Only a selection that contains a newline indents lines. One within a single line is replaced
  // by the indent, as typed text would be.
  if (text.substr(lo, hi - lo).find('\n') != std::string_view::npos) {
    BlockRewrite rewrite(text, block_of(text, lo, hi));
    rewrite.rewrite([&](std::string_view line) -> std::optional<LineEdit> {
      // Empty lines are left alone, so indenting does not fill them with trailing blanks.
      if (line.empty()) return std::nullopt;
      return LineEdit{0, 0, context.indent_unit};
    });
    if (!rewrite.changed()) return std::nullopt;
    return rewrite.edit(anchor, head);
  }
  std::string inserted;
  if (context.indent_unit == "\t") {
    inserted = "\t";
  } else {
    // At least 1, because an empty unit would make the modulo below divide by zero.
    const std::size_t width = std::max<std::size_t>(context.indent_unit.size(), 1);
    const std::size_t column = lo - line_start_of(text, lo);
    // Fills up to the next multiple of the width: with width 4, column 6 gets 2 spaces and column
    // 8 gets 4. The column is counted in bytes from the line's start.
    inserted.assign(width - column % width, ' ');
  }
  const std::size_t caret = lo + inserted.size();
  return TextEdit{std::move(inserted), lo, hi, caret, caret};
}

std::optional<TextEdit> outdent(std::string_view text, std::size_t anchor, std::size_t head,
                                const EditorContext& context) {
  // A leading tab is removed whatever the unit. The width only limits how many spaces go, so in a
  // tab-indented text up to 4 are taken from a line that starts with spaces; a line with 3 loses
  // those 3.
  const std::size_t width = context.indent_unit == "\t" ? 4 : context.indent_unit.size();
  BlockRewrite rewrite(text, block_of(text, std::min(anchor, head), std::max(anchor, head)));
  rewrite.rewrite([&](std::string_view line) -> std::optional<LineEdit> {
    if (!line.empty() && line[0] == '\t') return LineEdit{0, 1, ""};
    std::size_t spaces = 0;
    while (spaces < line.size() && spaces < width && line[spaces] == ' ') ++spaces;
    if (spaces == 0) return std::nullopt;
    return LineEdit{0, spaces, ""};
  });
  if (!rewrite.changed()) return std::nullopt;
  return rewrite.edit(anchor, head);
}

// Works in two passes: the first finds the smallest indent and whether every non-blank line is
// already commented, the second edits. One uncommented line is enough to comment them all, giving
// the commented ones a second marker that the next toggle takes off again.
std::optional<TextEdit> toggle_comment(std::string_view text, std::size_t anchor, std::size_t head,
                                       const EditorContext& context) {
  if (!context.comment_prefix) return std::nullopt;
  const std::string& prefix = *context.comment_prefix;
  const Block block = block_of(text, std::min(anchor, head), std::max(anchor, head));
  const std::string_view lines = text.substr(block.start, block.end - block.start);
  bool any = false, all_commented = true;
  std::size_t column = std::string_view::npos;
  for (std::size_t pos = 0;;) {
    const std::size_t end = std::min(lines.find('\n', pos), lines.size());
    const std::string_view line = lines.substr(pos, end - pos);
    if (!is_blank(line)) {
      any = true;
      const std::size_t blanks = leading_blank_width(line);
      // The marker goes at the smallest indent, so that markers line up: "  a" and "    b" become
      // "  // a" and "  //   b".
      column = std::min(column, blanks);
      if (!line.substr(blanks).starts_with(prefix)) all_commented = false;
    }
    if (end >= lines.size()) break;
    pos = end + 1;
  }
  // With only blank lines there is nothing to toggle. Past this point at least one line gets
  // edited, which is why the result is returned without asking changed().
  if (!any) return std::nullopt;
  BlockRewrite rewrite(text, block);
  rewrite.rewrite([&](std::string_view line) -> std::optional<LineEdit> {
    if (is_blank(line)) return std::nullopt;
    if (all_commented) {
      const std::size_t blanks = leading_blank_width(line);
      std::size_t removed = prefix.size();
      // Takes the single space that commenting adds, but also accepts a marker without one, so
      // "//x" becomes "x".
      if (blanks + removed < line.size() && line[blanks + removed] == ' ') ++removed;
      return LineEdit{blanks, removed, ""};
    }
    return LineEdit{column, 0, prefix + " "};
  });
  return rewrite.edit(anchor, head);
}

// The edit replaces an empty range with nothing, so only the selection changes.
std::optional<TextEdit> select_line(std::string_view text, std::size_t anchor, std::size_t head) {
  const std::size_t lo = std::min(anchor, head), hi = std::max(anchor, head);
  const Block block = block_of(text, lo, hi);
  std::size_t end = std::min(block.end + 1, text.size());
  // The selection already covers the line and its newline, so it grows by one line. In "a\nb\nc" a
  // caret at 0 selects 0..2, and a second call selects 0..4.
  if (lo == block.start && hi == end && block.end + 1 < text.size()) {
    end = std::min(line_end_of(text, block.end + 1) + 1, text.size());
  }
  return TextEdit{"", block.start, block.start, block.start, end};
}

// One newline has to go with the lines. It is the one after them, or, at the end of the text, the
// one before, with the caret moving to the start of the line above: in "a\nb" a caret on "b"
// removes 1..3 and lands on 0.
std::optional<TextEdit> delete_line(std::string_view text, std::size_t anchor, std::size_t head) {
  const Block block = block_of(text, std::min(anchor, head), std::max(anchor, head));
  std::size_t start = block.start, end = block.end, caret = block.start;
  if (block.end < text.size()) {
    end = block.end + 1;
  } else if (block.start > 0) {
    start = block.start - 1;
    caret = line_start_of(text, block.start - 1);
  }
  // Holds only for an empty text; an empty line elsewhere still has a newline to remove.
  if (start == end) return std::nullopt;
  return TextEdit{"", start, end, caret, caret};
}

std::optional<TextEdit> move_line(std::string_view text, std::size_t anchor, std::size_t head,
                                  bool up) {
  const Block block = block_of(text, std::min(anchor, head), std::max(anchor, head));
  const std::string_view lines = text.substr(block.start, block.end - block.start);
  if (up) {
    if (block.start == 0) return std::nullopt;
    const std::size_t previous_start = line_start_of(text, block.start - 1);
    const std::string_view previous = text.substr(previous_start, block.start - 1 - previous_start);
    // The newline is put back between the two parts, so a text without a final newline does not
    // gain one. In "a\nbb" with the head at 3 the result is "bb\na", and the head moves back by 2
    // to 1, still after the first "b".
    std::string out = std::string(lines) + "\n" + std::string(previous);
    const std::size_t shift = previous.size() + 1;
    return TextEdit{std::move(out), previous_start, block.end, anchor - shift, head - shift};
  }
  if (block.end >= text.size()) return std::nullopt;
  const std::size_t next_end = line_end_of(text, block.end + 1);
  const std::string_view next = text.substr(block.end + 1, next_end - block.end - 1);
  std::string out = std::string(next) + "\n" + std::string(lines);
  const std::size_t shift = next.size() + 1;
  return TextEdit{std::move(out), block.start, next_end, anchor + shift, head + shift};
}

// Copying up inserts at the block's start and leaves the offsets as they are, which puts the
// selection on the upper copy. Copying down moves them by the block's length plus its newline,
// onto the lower copy: in "ab" a head at 1 becomes 4.
std::optional<TextEdit> copy_line(std::string_view text, std::size_t anchor, std::size_t head,
                                  bool up) {
  const Block block = block_of(text, std::min(anchor, head), std::max(anchor, head));
  const std::string lines(text.substr(block.start, block.end - block.start));
  if (up) return TextEdit{lines + "\n", block.start, block.start, anchor, head};
  const std::size_t shift = lines.size() + 1;
  return TextEdit{"\n" + lines, block.end, block.end, anchor + shift, head + shift};
}

// Looks only at the head and inserts at a line edge, so the current line is never split and
// selected text is kept.
std::optional<TextEdit> new_line(std::string_view text, std::size_t head, bool below) {
  const std::size_t start = line_start_of(text, head);
  const std::size_t end = line_end_of(text, head);
  const std::string indent(
      text.substr(start, leading_blank_width(text.substr(start, end - start))));
  if (below) {
    const std::size_t caret = end + 1 + indent.size();
    return TextEdit{"\n" + indent, end, end, caret, caret};
  }
  const std::size_t caret = start + indent.size();
  return TextEdit{indent + "\n", start, start, caret, caret};
}

// A list marker at the start of a line's text after its indent.
struct ListMarker {
  std::size_t end = 0;       // bytes of `rest` taken by the marker, its spaces and a task box
  std::string continuation;  // what the next item starts with
};

// Accepts "-", "*" or "+", or one to nine digits followed by "." or ")". The loop may read a tenth
// digit just so that the length check can refuse it, which also keeps the number far from
// overflow.
std::optional<ListMarker> list_marker(std::string_view rest) {
  ListMarker marker;
  std::size_t i = 0;
  if (!rest.empty() && (rest[0] == '-' || rest[0] == '*' || rest[0] == '+')) {
    i = 1;
    marker.continuation = std::string(1, rest[0]);
  } else {
    while (i < rest.size() && i < 10 && rest[i] >= '0' && rest[i] <= '9') ++i;
    if (i == 0 || i > 9 || i >= rest.size() || (rest[i] != '.' && rest[i] != ')')) {
      return std::nullopt;
    }
    std::uint64_t number = 0;
    for (std::size_t k = 0; k < i; ++k)
      number = number * 10 + static_cast<std::uint64_t>(rest[k] - '0');
    // The number is written anew, so leading zeros are lost: "01." continues as "2.".
    marker.continuation = std::to_string(number + 1) + rest[i];
    ++i;
  }
  const std::size_t spaces_start = i;
  while (i < rest.size() && rest[i] == ' ') ++i;
  // A marker needs a space after it, so "-x" and "1.5" are ordinary text. The next item repeats
  // the same number of spaces.
  if (i == spaces_start) return std::nullopt;
  marker.continuation.append(i - spaces_start, ' ');
  const std::string_view after = rest.substr(i);
  for (std::string_view box : {"[ ]", "[x]", "[X]"}) {
    // The box must end the line or be followed by a space; "[x]y" is plain item text. For "- [x]
    // a" the marker ends at byte 6 and the continuation is "- [ ] ".
    if (after == box || (after.starts_with(box) && after.size() > 3 && after[3] == ' ')) {
      marker.continuation += "[ ] ";
      // Box and space take 4 bytes; the limit covers a line that ends right at the box.
      i = std::min(i + 4, rest.size());
      break;
    }
  }
  marker.end = i;
  return marker;
}

}  // namespace

std::string indent_unit(std::string_view text) {
  std::size_t tab_lines = 0, space_lines = 0;
  std::size_t smallest = std::string_view::npos;
  std::size_t pos = 0;
  for (std::size_t n = 0; n < kIndentSampleLines && pos <= text.size(); ++n) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    // Without this a line of spaces ending in "\r\n" would pass for an indented one.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty() && line[0] == '\t') {
      ++tab_lines;
    } else {
      std::size_t spaces = 0;
      while (spaces < line.size() && line[spaces] == ' ') ++spaces;
      // A single leading space does not count as an indent, nor does a line of spaces only. Lines
      // that start with a tab count whatever follows.
      if (spaces >= 2 && spaces < line.size()) {
        ++space_lines;
        smallest = std::min(smallest, spaces);
      }
    }
    if (end >= text.size()) break;
    pos = end + 1;
  }
  // A tie goes to spaces, and so does a text with no indented line, which gets 4.
  if (tab_lines > space_lines) return "\t";
  return smallest == 2 ? "  " : "    ";
}

std::optional<std::string> line_comment_prefix(std::string_view word) {
  while (word.starts_with('.')) word.remove_prefix(1);
  if (word.empty()) return std::nullopt;
  for (const auto& kind : kCommentKinds) {
    for (std::string_view candidate : kind.names) {
      if (equals_ignoring_ascii_case(candidate, word)) return std::string(kind.prefix);
    }
  }
  return std::nullopt;
}

std::optional<std::string> comment_prefix(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  // An unlisted extension falls through to the whole name. "a.PY" is looked up as "PY" and gives
  // "#", while "Dockerfile.dev" fails both as "dev" and as a whole and gives none.
  if (dot != std::string_view::npos && dot != 0 && name != "..") {
    if (auto prefix = line_comment_prefix(name.substr(dot + 1))) return prefix;
  }
  return line_comment_prefix(name);
}

EditorContext editor_context(std::string_view path, std::string_view text) {
  return EditorContext{indent_unit(text), comment_prefix(path)};
}

std::optional<TextEdit> editor_op(EditorOp op, std::string_view text, std::size_t anchor,
                                  std::size_t head, const EditorContext& context) {
  // The helpers index and take substr without checks of their own, so both ends are brought inside
  // the text here first.
  anchor = std::min(anchor, text.size());
  head = std::min(head, text.size());
  switch (op) {
    case EditorOp::Indent:
      return indent(text, anchor, head, context);
    case EditorOp::Outdent:
      return outdent(text, anchor, head, context);
    case EditorOp::ToggleComment:
      return toggle_comment(text, anchor, head, context);
    case EditorOp::SelectLine:
      return select_line(text, anchor, head);
    case EditorOp::DeleteLine:
      return delete_line(text, anchor, head);
    case EditorOp::MoveLineUp:
      return move_line(text, anchor, head, true);
    case EditorOp::MoveLineDown:
      return move_line(text, anchor, head, false);
    case EditorOp::CopyLineUp:
      return copy_line(text, anchor, head, true);
    case EditorOp::CopyLineDown:
      return copy_line(text, anchor, head, false);
    case EditorOp::NewLineBelow:
      return new_line(text, head, true);
    case EditorOp::NewLineAbove:
      return new_line(text, head, false);
  }
  return std::nullopt;
}

TextEdit smart_enter(std::string_view text, std::size_t anchor, std::size_t head, bool markdown) {
  const std::size_t lo = std::min({anchor, head, text.size()});
  const std::size_t hi = std::min(std::max(anchor, head), text.size());
  const std::size_t line_start = line_start_of(text, lo);
  const std::size_t line_end = line_end_of(text, lo);
  const std::string_view line = text.substr(line_start, line_end - line_start);
  const std::size_t indent_width = leading_blank_width(line);
  const std::string_view indent = line.substr(0, indent_width);
  if (markdown) {
    if (auto marker = list_marker(line.substr(indent_width))) {
      const std::size_t marker_end = line_start + indent_width + marker->end;
      // A caret before or inside the marker starts a plain new line, since continuing there would
      // split the marker.
      if (lo >= marker_end) {
        // An item with no text ends the list: its line is emptied, indent included, and no newline
        // is added. A selection that runs into later lines is excluded, because this edit would
        // leave that part undeleted.
        if (is_blank(text.substr(marker_end, line_end - marker_end)) && hi <= line_end) {
          return TextEdit{"", line_start, line_end, line_start, line_start};
        }
        std::string out = "\n" + std::string(indent) + marker->continuation;
        // In "9. ab" with the caret at 4, "\n10. " goes in and the caret moves to 9, in front of
        // the "b".
        const std::size_t caret = lo + out.size();
        return TextEdit{std::move(out), lo, hi, caret, caret};
      }
    }
  }
  // With the caret inside the indent, the blanks after it move down with the text. Copying only
  // those before it keeps the depth: at column 2 of "    x", 2 copied and 2 moved spaces make 4
  // again.
  std::string out = "\n" + std::string(indent.substr(0, std::min(indent.size(), lo - line_start)));
  const std::size_t caret = lo + out.size();
  return TextEdit{std::move(out), lo, hi, caret, caret};
}

// The order of the cases matters: stepping over a closer is tried first, then wrapping a
// selection, then inserting a pair. Input of more than one byte, such as a non-ASCII character, is
// not handled here.
std::optional<TextEdit> pair_for_typed(std::string_view text, std::size_t anchor, std::size_t head,
                                       std::string_view typed, bool markdown) {
  if (typed.size() != 1) return std::nullopt;
  anchor = std::min(anchor, text.size());
  head = std::min(head, text.size());
  const char c = typed[0];
  const bool quote = c == '"' || c == '\'' || c == '`';
  // In Markdown, quotes and backticks are typed as they are, even over a selection or in front of
  // the same character.
  if (markdown && quote) return std::nullopt;
  if (anchor == head && (quote || c == ')' || c == ']' || c == '}') && head < text.size() &&
      text[head] == c) {
    // An empty edit that only moves the caret past the closer, so typing ")" inside "()" does not
    // double it.
    return TextEdit{"", head, head, head + 1, head + 1};
  }
  char closer = 0;
  switch (c) {
    case '(':
      closer = ')';
      break;
    case '[':
      closer = ']';
      break;
    case '{':
      closer = '}';
      break;
    case '"':
    case '\'':
    case '`':
      closer = c;
      break;
    default:
      return std::nullopt;
  }
  const std::size_t lo = std::min(anchor, head), hi = std::max(anchor, head);
  if (lo != hi) {
    std::string out = std::string(1, c) + std::string(text.substr(lo, hi - lo)) + closer;
    // The selection stays on the wrapped text and keeps its direction: 0..2 over "ab" becomes 1..3
    // inside "(ab)".
    if (anchor <= head) return TextEdit{std::move(out), lo, hi, lo + 1, hi + 1};
    return TextEdit{std::move(out), lo, hi, hi + 1, lo + 1};
  }
  const auto next = unicode::decode_at(text, head);
  // In front of a word or a quote only the typed character goes in, so "(" before "foo" does not
  // leave a stray ")". At the end of the text the length is 0 and a pair is allowed.
  if (next.length > 0 && (is_word_char(next.code_point) || next.code_point == U'"' ||
                          next.code_point == U'\'' || next.code_point == U'`')) {
    return std::nullopt;
  }
  if (quote) {
    const auto prev = unicode::decode_before(text, head);
    // A quote after a word character is probably an apostrophe or a closing quote, so it stays
    // single. A "'" after "<" or "&" does too, as in the Rust lifetime "&'a".
    if (prev.length > 0 && (is_word_char(prev.code_point) ||
                            (c == '\'' && (prev.code_point == U'<' || prev.code_point == U'&')))) {
      return std::nullopt;
    }
  }
  // The braces make a string of these two characters; parentheses would select the constructor
  // that takes a count and a character.
  return TextEdit{std::string{c, closer}, head, head, head + 1, head + 1};
}

std::optional<std::pair<std::size_t, std::size_t>> pair_around_caret(std::string_view text,
                                                                     std::size_t caret) {
  // A pair needs a byte on both sides of the caret. In "f()" a caret at 2 gives the range 1..3.
  if (caret == 0 || caret >= text.size()) return std::nullopt;
  static constexpr std::string_view kPairs[] = {"()", "[]", "{}", "\"\"", "''", "``"};
  const std::string_view around = text.substr(caret - 1, 2);
  for (std::string_view pair : kPairs) {
    if (around == pair) return std::pair{caret - 1, caret + 1};
  }
  return std::nullopt;
}

// line_begin carries over from one run to the next, so a line may span several. The runs "ab" and
// "c\nd" give start 0 with width 3, then start 4 with width 1.
std::vector<LineStart> line_starts(std::span<const std::string_view> runs) {
  std::vector<LineStart> lines;
  std::size_t offset = 0;
  std::size_t line_begin = 0;
  for (std::string_view run : runs) {
    for (std::size_t at = run.find('\n'); at != std::string_view::npos;
         at = run.find('\n', at + 1)) {
      const std::size_t end = offset + at;
      lines.push_back({line_begin, end - line_begin});
      line_begin = end + 1;
    }
    offset += run.size();
  }
  lines.push_back({line_begin, offset - line_begin});
  return lines;
}

}  // namespace korvo::gui::text_input
