/*
 * Walks a text's lines once and picks out the MDX constructs that begin where a block may begin,
 * passing over code fences. Scanner::run keeps the line state and hands a candidate line to
 * construct_at, which chooses the module, expression or element reader. The readers work on byte
 * offsets in the whole text, so a construct may cover several lines, and they record results
 * through add. run then resumes after the block's last line, which keeps results in text order.
 * One unclosed construct discards them all and gives nullopt. The line records must come from the
 * same text, since their offsets index it.
 */
#include "korvo/gui/markdown/internal/mdx_blocks.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace korvo::gui::markdown::internal {
namespace {

// Equals what a failed string_view search returns, so find() and the scanners here report failure
// alike.
constexpr std::size_t kNone = std::string_view::npos;

bool is_space(char c) { return c == ' ' || c == '\t'; }
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Dots, colons and hyphens count, so `Foo.Bar`, `svg:rect` and `data-id` each read as one name.
// Callers check the first character separately.
bool is_name_char(char c) {
  return is_ascii_letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '.' ||
         c == ':' || c == '-';
}
// True for an empty string too.
bool is_blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return is_space(c); });
}

// Counts spaces only: a line led by a tab has indent 0 and a tab as its first character, so no
// fence, heading or construct matches it.
std::size_t indent_of(std::string_view line) {
  std::size_t n = 0;
  while (n < line.size() && line[n] == ' ') ++n;
  return n;
}

// The run of "`" or "~" that opens a fenced code block, or 0.
std::size_t fence_length(std::string_view line, char& fence_char) {
  const std::size_t at = indent_of(line);
  // Four or more spaces make indented code in Markdown, not a fence. The size check also guards
  // the reads after it.
  if (at > 3 || at >= line.size() || (line[at] != '`' && line[at] != '~')) return 0;
  const char c = line[at];
  std::size_t end = at;
  while (end < line.size() && line[end] == c) ++end;
  if (end - at < 3) return 0;
  // A backtick fence may have no backtick later on its line: "```a``` b" is inline code.
  if (c == '`' && line.find('`', end) != kNone) return 0;
  fence_char = c;
  return end - at;
}

// The closing run must use the opening character, be at least as long and have only blanks after
// it: "~~~~" is not closed by "~~~".
bool closes_fence(std::string_view line, char fence_char, std::size_t length) {
  const std::size_t at = indent_of(line);
  if (at > 3) return false;
  std::size_t end = at;
  while (end < line.size() && line[end] == fence_char) ++end;
  return end - at >= length && is_blank(line.substr(end));
}

// One to six "#", then a blank or the line's end: "#tag" and seven "#" are no headings.
bool is_atx_heading(std::string_view line) {
  const std::size_t at = indent_of(line);
  if (at > 3) return false;
  std::size_t end = at;
  while (end < line.size() && line[end] == '#') ++end;
  return end > at && end - at <= 6 && (end == line.size() || is_space(line[end]));
}

bool starts_esm(std::string_view line) {
  for (std::string_view word : {std::string_view("import"), std::string_view("export")}) {
    if (!line.starts_with(word)) continue;
    if (line.size() == word.size()) return true;
    // The next character tells `import {a}` and `export*` from ordinary words such as "important".
    const char next = line[word.size()];
    if (is_space(next) || next == '{' || next == '*') return true;
  }
  return false;
}

// Skips a quoted string starting at `at`; the offset after its closing quote, or kNone.
std::size_t skip_string(std::string_view text, std::size_t at) {
  const char quote = text[at];
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    // Steps over the escaped character, so `\"` does not end the string. A backslash as the last
    // byte moves past the end and gives kNone.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return kNone;
}

// The offset of the "}" that closes the "{" at `at`, or kNone.
std::size_t matching_brace(std::string_view text, std::size_t at) {
  // The "{" at `at` raises this to 1 first, so the decrement below cannot wrap. Quoted braces are
  // skipped: in `{a: "}"}` the match is at offset 7, not 5.
  std::size_t depth = 0;
  for (std::size_t i = at; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'' || c == '`') {
      i = skip_string(text, i);
      if (i == kNone) return kNone;
      continue;
    }
    if (c == '{') ++depth;
    if (c == '}' && --depth == 0) return i;
    ++i;
  }
  return kNone;
}

// NotTag leaves the text to Markdown, while Unclosed fails the whole scan. `end` and
// `self_closing` mean something only for Kind::Tag; `name` is a view into the scanned text.
struct Tag {
  enum class Kind { Tag, NotTag, Unclosed } kind = Kind::NotTag;
  std::string_view name;
  std::size_t end = 0;  // after its ">"
  bool self_closing = false;
};

Tag unclosed() {
  Tag tag;
  tag.kind = Tag::Kind::Unclosed;
  return tag;
}

// For scans that cross lines; is_space alone serves within one line's content.
bool is_line_space(char c) { return is_space(c) || c == '\n' || c == '\r'; }

// An opening tag at `at` ("<" then a letter): its name, attributes (quoted, braced or bare) and
// ">" or "/>", over as many lines as it takes.
Tag scan_tag(std::string_view text, std::size_t at) {
  Tag tag;
  std::size_t i = at + 1;
  if (i >= text.size() || !is_ascii_letter(text[i])) return tag;
  const std::size_t name_begin = i;
  while (i < text.size() && is_name_char(text[i])) ++i;
  tag.name = text.substr(name_begin, i - name_begin);
  // Each round takes one attribute or returns, and an attribute moves `i` by at least one byte, so
  // the loop ends.
  while (true) {
    while (i < text.size() && is_line_space(text[i])) ++i;
    if (i >= text.size()) return unclosed();
    const char c = text[i];
    if (c == '>') {
      tag.kind = Tag::Kind::Tag;
      tag.end = i + 1;
      return tag;
    }
    if (c == '/') {
      if (i + 1 >= text.size()) return unclosed();
      if (text[i + 1] != '>') return {};
      tag.kind = Tag::Kind::Tag;
      tag.self_closing = true;
      tag.end = i + 2;
      return tag;
    }
    // Braces without a name before them, such as `{...props}`, are skipped whole, including any
    // ">" inside.
    if (c == '{') {
      const std::size_t close = matching_brace(text, i);
      if (close == kNone) return unclosed();
      i = close + 1;
      continue;
    }
    if (!is_ascii_letter(c) && c != '_' && c != '$') return {};
    while (i < text.size() && is_name_char(text[i])) ++i;
    while (i < text.size() && is_line_space(text[i])) ++i;
    // Without "=" the attribute has no value, as in `<A disabled>`, and `i` already stands at the
    // next part.
    if (i < text.size() && text[i] == '=') {
      ++i;
      while (i < text.size() && is_line_space(text[i])) ++i;
      if (i >= text.size()) return unclosed();
      if (text[i] == '"' || text[i] == '\'') {
        const char quote = text[i];
        // A backslash is an ordinary character in a JSX attribute string, so this takes the next
        // same quote instead of calling skip_string.
        const std::size_t close = text.find(quote, i + 1);
        if (close == kNone) return unclosed();
        i = close + 1;
      } else if (text[i] == '{') {
        const std::size_t close = matching_brace(text, i);
        if (close == kNone) return unclosed();
        i = close + 1;
      } else {
        return {};
      }
    }
  }
}

// A closing tag "</name>" at `at`: the offset after it, or kNone.
std::size_t closing_tag_end(std::string_view text, std::size_t at, std::string_view name) {
  // The caller has seen both bytes of "</", so this is at most the text's size and substr does not
  // throw.
  std::size_t i = at + 2;
  while (i < text.size() && is_line_space(text[i])) ++i;
  if (text.substr(i, name.size()) != name) return kNone;
  i += name.size();
  // The name must end here, or `</Note>` would close an element named "No".
  if (i < text.size() && is_name_char(text[i])) return kNone;
  while (i < text.size() && is_line_space(text[i])) ++i;
  return i < text.size() && text[i] == '>' ? i + 1 : kNone;
}

struct Closing {
  std::size_t begin = kNone;  // its "<"
  std::size_t end = kNone;    // after its ">"
};

// The tag that closes the element named `name` whose opening tag ends at `from`, past any
// elements of the same name nested inside it.
Closing find_closing(std::string_view text, std::size_t from, std::string_view name) {
  // Counts open elements of this name. In `<A><A></A></A>` with `from` 3, the inner tag raises it
  // to 2, the first closing tag lowers it to 1 and the second gives {10, 14}.
  std::size_t depth = 1;
  for (std::size_t i = text.find('<', from); i != kNone; i = text.find('<', i + 1)) {
    if (i + 1 < text.size() && text[i + 1] == '/') {
      const std::size_t end = closing_tag_end(text, i, name);
      if (end != kNone && --depth == 0) return {i, end};
      continue;
    }
    const Tag nested = scan_tag(text, i);
    // A broken tag inside breaks the element too (and is not scanned again for every "<").
    if (nested.kind == Tag::Kind::Unclosed) return {};
    // A self-closing element has no closing tag to wait for.
    if (nested.kind == Tag::Kind::Tag && nested.name == name && !nested.self_closing) ++depth;
  }
  return {};
}

// Serves one run: the result is moved out of it at the end. It owns neither the text nor the
// lines.
class Scanner {
 public:
  Scanner(std::string_view text, std::span<const SourceLine> lines) : text_(text), lines_(lines) {}

  std::optional<std::vector<MdxBlock>> run() {
    bool may_start = true;  // at the start, after a blank line, a heading or a construct
    char fence_char = 0;
    std::size_t fence = 0;  // the open code fence's length, 0 outside one
    for (std::size_t n = 0; n < lines_.size(); ++n) {
      const std::string_view line = lines_[n].content;
      // Tested before blank lines, so a blank line inside code does not allow a construct there. A
      // fence that never closes takes all the remaining lines.
      if (fence > 0) {
        if (closes_fence(line, fence_char, fence)) fence = 0;
        continue;
      }
      if (is_blank(line)) {
        may_start = true;
        continue;
      }
      if ((fence = fence_length(line, fence_char)) > 0) {
        // Still false once the fence closes: the next construct then needs a blank line or a
        // heading before it.
        may_start = false;
        continue;
      }
      if (may_start) {
        const Found found = construct_at(n);
        if (found == Found::Error) return std::nullopt;
        if (found == Found::Block) {
          // `last` is 1-based, so this is the index of the block's last line and the loop's
          // increment goes on to the next. `may_start` stays true, so constructs can follow each
          // other directly.
          n = blocks_.back().lines.last - 1;
          continue;
        }
      }
      // Any other line here clears it, so `{x}` on a paragraph's second line stays text.
      may_start = is_atx_heading(line);
    }
    return std::move(blocks_);
  }

 private:
  enum class Found { None, Block, Error };

  Found construct_at(std::size_t n) {
    const SourceLine& line = lines_[n];
    const std::size_t indent = indent_of(line.content);
    if (indent > 3) return Found::None;
    // Module lines must start at column 1, while expressions and elements may have up to three
    // spaces before them.
    if (indent == 0 && starts_esm(line.content)) return esm_at(n);
    // run passes only lines that are not blank, so a character exists at this offset.
    const std::size_t at = line.begin + indent;
    if (text_[at] == '{') return expression_at(at);
    if (text_[at] == '<') return element_at(at);
    return Found::None;
  }

  // Module lines run to the next blank line and are taken as they stand.
  Found esm_at(std::size_t n) {
    std::size_t last = n;
    while (last + 1 < lines_.size() && !is_blank(lines_[last + 1].content)) ++last;
    MdNode node;
    node.kind = MdKind::MdxjsEsm;
    const std::size_t begin = lines_[n].begin;
    // Line breaks between the module lines are kept; the last line's own break is left out.
    node.value = std::string(text_.substr(begin, lines_[last].end - begin));
    add(std::move(node), begin, lines_[last].end);
    return Found::Block;
  }

  Found expression_at(std::size_t at) {
    const std::size_t close = matching_brace(text_, at);
    if (close == kNone) return Found::Error;
    // Text after the "}" makes this part of a paragraph, so it is left to Markdown and is no
    // error.
    if (!rest_of_line_blank(close + 1)) return Found::None;
    MdNode node;
    node.kind = MdKind::MdxFlowExpression;
    // Drops both braces: `{1 + 1}` at offset 0 closes at 6, and five bytes from offset 1 give "1 +
    // 1".
    node.value = std::string(text_.substr(at + 1, close - at - 1));
    add(std::move(node), at, close + 1);
    return Found::Block;
  }

  // Unclosed tags and missing closing tags are errors; an element with text after it on its last
  // line, as in `<b>bold</b> text`, is Markdown.
  Found element_at(std::size_t at) {
    const Tag tag = scan_tag(text_, at);
    if (tag.kind == Tag::Kind::Unclosed) return Found::Error;
    if (tag.kind == Tag::Kind::NotTag) return Found::None;
    MdNode node;
    node.kind = MdKind::MdxJsxFlowElement;
    node.name = std::string(tag.name);
    if (tag.self_closing) {
      if (!rest_of_line_blank(tag.end)) return Found::None;
      add(std::move(node), at, tag.end);
      return Found::Block;
    }
    const Closing closing = find_closing(text_, tag.end, tag.name);
    if (closing.end == kNone) return Found::Error;
    if (!rest_of_line_blank(closing.end)) return Found::None;
    add(std::move(node), at, closing.end);
    const std::string_view inner = text_.substr(tag.end, closing.begin - tag.end);
    // An inside of whitespace alone leaves `inner` empty. Otherwise it is set on the block that
    // add has just stored, so add must run first.
    if (!std::all_of(inner.begin(), inner.end(), is_line_space)) {
      blocks_.back().inner = inner;
      blocks_.back().inner_start = place_of(tag.end);
    }
    return Found::Block;
  }

  // `from` is one past a construct, often the line break or the text's end, where nothing is left
  // to check.
  bool rest_of_line_blank(std::size_t from) const {
    const SourceLine& line = lines_[line_index(from)];
    return from >= line.end || is_blank(text_.substr(from, line.end - from));
  }

  // The line holding byte `offset` (the last line for the text's end).
  std::size_t line_index(std::size_t offset) const {
    // Finds the first line that begins after `offset` and steps back one. Line starts ascend from
    // 0, so there is a line to step back to; a line break belongs to the line it ends.
    auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                  [](std::size_t o, const SourceLine& l) { return o < l.begin; });
    return static_cast<std::size_t>(after - lines_.begin()) - 1;
  }

  // Columns count bytes, not characters.
  MdPlace place_of(std::size_t offset) const {
    const std::size_t n = line_index(offset);
    return {static_cast<std::uint32_t>(n + 1),
            static_cast<std::uint32_t>(offset - lines_[n].begin + 1)};
  }

  // `end` is one past the construct's last byte.
  void add(MdNode node, std::size_t begin, std::size_t end) {
    // Locates the last byte and adds one column, so the end stays on that byte's line: `{1 + 1}`
    // from column 1 ends at column 8. Needs `end` greater than `begin`.
    const MdPlace start = place_of(begin);
    const MdPlace last_byte = place_of(end - 1);
    node.position = MdPosition{start, {last_byte.line, last_byte.column + 1}};
    blocks_.push_back({std::move(node), {start.line, last_byte.line}, {}, {}});
  }

  std::string_view text_;
  std::span<const SourceLine> lines_;
  std::vector<MdxBlock> blocks_;
};

}  // namespace

// Each block's `inner` points into `text`, which must outlive its use.
std::optional<std::vector<MdxBlock>> scan_mdx_blocks(std::string_view text,
                                                     std::span<const SourceLine> lines) {
  return Scanner(text, lines).run();
}

}  // namespace korvo::gui::markdown::internal
