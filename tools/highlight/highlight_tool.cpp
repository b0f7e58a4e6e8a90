// tools/highlight/highlight_tool.cpp — korvo-highlight's commands.
#include "tools/highlight/highlight_tool.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "korvo/gui/highlight/token_class.h"
#include "korvo/gui/text_input/field_highlight.h"

namespace korvo::tools::highlight {

namespace {

constexpr std::string_view kUsage =
    "usage: korvo-highlight scopes --syntax KEY FILE\n"
    "       korvo-highlight spans FILE\n";

// Appends the bytes [start, end) under the stack's present scopes, or lengthens the last token
// when it touches this run and has the same scopes. The scopes are copied, since the stack goes on
// changing. Runs must come in ascending order.
void add_run(std::vector<Token>& tokens, std::size_t start, std::size_t end,
             const textmate::ScopeStack& stack) {
  // Two operations at one offset give an empty run, which must not become a token. Bytes under an
  // empty stack are left out too.
  if (start >= end || stack.empty()) return;
  const auto scopes = stack.scopes();
  // Without the check on the end, equal scopes on both sides of a gap would merge: 0-2 and 3-5
  // must stay two tokens when byte 2 had no scope.
  if (!tokens.empty() && tokens.back().end == start &&
      std::equal(tokens.back().scopes.begin(), tokens.back().scopes.end(), scopes.begin(),
                 scopes.end())) {
    tokens.back().end = end;
    return;
  }
  tokens.push_back({start, end, {scopes.begin(), scopes.end()}});
}

// `text` in double quotes, with quotes, backslashes and control bytes escaped.
void write_quoted(std::string_view text, std::ostream& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out << '"';
  for (const char c : text) {
    // Where char is signed, a byte from 0x80 up is negative and would pass for a control byte. As
    // unsigned it fails that test, and UTF-8 text is written unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out << '\\' << c;
    } else if (c == '\t') {
      out << "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      // The two hex digits are the high and low half of the byte: 0x1b is written as \x1b.
      out << "\\x" << kHex[byte >> 4] << kHex[byte & 0xf];
    } else {
      out << c;
    }
  }
  out << '"';
}

}  // namespace

// An operation takes effect at its offset, so the run before it is added under the old stack first
// and the operation applied after. Offsets must not decrease.
std::vector<Token> tokens_of(std::size_t length, const textmate::LineOps& ops,
                             textmate::ScopeStack& stack) {
  std::vector<Token> tokens;
  std::size_t prev = 0;
  for (const auto& [offset, op] : ops) {
    // Both ends are clamped to the length: with length 4, an operation at offset 5 after one at 4
    // gives the run 4-4, which add_run drops.
    add_run(tokens, std::min(prev, length), std::min(offset, length), stack);
    if (!stack.apply(op)) stack.clear();
    prev = offset;
  }
  // The rest of the line belongs to the last stack. A line without operations becomes one token
  // under the stack carried over from the line before.
  add_run(tokens, std::min(prev, length), length, stack);
  return tokens;
}

// When a key is the extension of one syntax and the name of another, the extension wins. run()
// checks the result for null.
const textmate::Syntax* syntax_for_key(const textmate::SyntaxSet& set, std::string_view key) {
  if (const auto* by_extension = set.find_by_extension(key)) return by_extension;
  return set.find_by_name(key);
}

// The parse state and the scope stack both carry over from line to line, so a construct opened on
// one line still holds on the next. They must be reset together.
void write_scopes(const textmate::Syntax& syntax, std::string_view text, std::ostream& out) {
  textmate::ParseState state(syntax);
  textmate::ScopeStack stack;
  std::string line;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    // On a last line without a line break nl is npos, and substr then takes all that is left. Text
    // ending in a line break yields no extra empty line.
    const std::string_view content = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    ++number;
    line.assign(content);
    // The parser sees a line break on each line, even a last one that lacks it. tokens_of gets the
    // length without it, so it is never printed.
    line.push_back('\n');
    auto ops = state.parse_line(line);
    if (!ops) {
      out << number << ": error: " << ops.error().message() << '\n';
      // Keeping either one would pair a fresh parser with old scopes, or the reverse. The line was
      // already counted, so later line numbers stay right.
      state = textmate::ParseState(syntax);
      stack.clear();
      continue;
    }
    for (const Token& t : tokens_of(content.size(), *ops, stack)) {
      out << number << ':' << t.start << '-' << t.end;
      for (const auto& s : t.scopes) out << ' ' << s.name();
      out << '\n';
    }
  }
}

void write_spans(std::string_view path, std::string_view text, std::ostream& out) {
  for (const auto& span : gui::text_input::document_spans(path, text)) {
    out << span.start << '-' << span.end << ' '
        << gui::highlight::to_string(static_cast<gui::highlight::TokenClass>(span.style)) << ' ';
    write_quoted(text.substr(span.start, span.end - span.start), out);
    out << '\n';
  }
}

// Checks the words, then the syntax, then the file, and writes to out only once all three hold.
// Status 2 means wrong usage, 1 an unknown syntax or unreadable file. A line that fails to parse
// still leaves the status at 0.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const bool scopes = args.size() == 4 && args[0] == "scopes" && args[1] == "--syntax";
  const bool spans = args.size() == 2 && args[0] == "spans";
  if (!scopes && !spans) {
    err << kUsage;
    return 2;
  }
  const textmate::Syntax* syntax = nullptr;
  if (scopes) {
    syntax = syntax_for_key(textmate::default_syntax_set(), args[2]);
    if (syntax == nullptr) {
      err << "korvo-highlight: no syntax for \"" << args[2] << "\"\n";
      return 1;
    }
  }
  // FILE is the last word in both forms of the command.
  const std::string& file = args.back();
  std::string text;
  bool read = false;
  try {
    std::ifstream in(file, std::ios::binary);
    if (in) {
      text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      // Set only after the whole read, so a failed open or an exception leaves it false. An empty
      // file still counts as read.
      read = !in.bad();
    }
  } catch (const std::ios_base::failure&) {  // a directory fails on its first read
  }
  if (!read) {
    err << "korvo-highlight: cannot read " << file << '\n';
    return 1;
  }
  if (scopes) {
    write_scopes(*syntax, text, out);
  } else {
    write_spans(file, text, out);
  }
  return 0;
}

}  // namespace korvo::tools::highlight
