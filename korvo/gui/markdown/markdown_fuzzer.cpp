// korvo/gui/markdown/markdown_fuzzer.cpp — libFuzzer target for the Markdown parser, which reads
// files, chat messages and pages from anywhere. Any text, in Markdown and in MDX, must give
// blocks with lines in order inside the text and span texts that the selection can copy whole,
// never a crash or a runaway walk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "korvo/gui/markdown/parse.h"
#include "korvo/gui/markdown/plain_text.h"

namespace {

using namespace korvo::gui::markdown;

void require(bool holds) {
  if (!holds) __builtin_trap();
}

void check(std::string_view text, bool mdx) {
  const auto blocks = parse_markdown(text, mdx);
  const auto lines = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n') +
                                                std::count(text.begin(), text.end(), '\r') + 1);
  for (const MdBlock& block : blocks) {
    require(block.first_line >= 1 && block.first_line <= block.end_line);
    require(block.last_line >= block.first_line && block.last_line <= block.end_line);
    require(block.end_line <= lines);
  }
  const korvo::gui::text_input::MdPoint start{{0, 0}, 0};
  const korvo::gui::text_input::MdPoint end{{blocks.size(), 0}, 0};
  (void)plain_text(blocks, start, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check(text, false);
  check(text, true);
  return 0;
}
