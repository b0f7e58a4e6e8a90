// korvo/gui/highlight/textmate/line_fuzzer.cpp — libFuzzer target for line parsing with the
// grammars the editor uses most (Markdown, which embeds many others, and JavaScript with JSX and
// TypeScript). The first byte picks the syntax; the rest is a text, parsed line by line as the
// highlighter does. Any text must give, for each line, operations or an error, never a crash or
// a hang: the operations are ordered, fall within the line on character boundaries, and apply to
// the stack the lines before built; after an error the next line starts afresh.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "korvo/gui/highlight/textmate/parse_state.h"
#include "korvo/gui/highlight/textmate/syntax_set.h"

namespace {

using namespace korvo::gui::highlight::textmate;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const SyntaxSet& set = default_syntax_set();
  const Syntax* syntax = set.find_by_extension((data[0] & 1) != 0 ? "js" : "md");
  require(syntax != nullptr);
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  ParseState state(*syntax);
  ScopeStack stack;
  std::string line;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    line.assign(text.substr(0, nl));
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    line.push_back('\n');
    auto ops = state.parse_line(line);
    if (!ops) {
      state = ParseState(*syntax);
      stack.clear();
      continue;
    }
    std::size_t prev = 0;
    for (const auto& [offset, op] : *ops) {
      require(prev <= offset && offset <= line.size());
      require(offset == line.size() || !is_continuation_byte(line[offset]));
      require(stack.apply(op).has_value());
      prev = offset;
    }
  }
  return 0;
}
