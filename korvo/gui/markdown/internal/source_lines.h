// korvo/gui/markdown/internal/source_lines.h — lines of a Markdown source as the parser counts
// them ("\n", "\r\n" and a lone "\r" each end one), and copies with some lines emptied, so that
// the parser sees the rest of a text on its own lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvo::gui::markdown::internal {

struct SourceLine {
  std::size_t begin = 0;  // first byte
  std::size_t end = 0;    // one past the last byte before the line break
  std::size_t next = 0;   // first byte of the next line
  std::string_view content;
};

// Every line of `text`; a text that ends with a line break has no empty line after it.
std::vector<SourceLine> split_lines(std::string_view text);

// 1-based, both ends included.
struct LineRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

// `text` with the contents of the lines in `ranges` (ascending, not overlapping) removed and
// their line breaks kept.
std::string blank_lines(std::string_view text, std::span<const SourceLine> lines,
                        std::span<const LineRange> ranges);

}  // namespace korvo::gui::markdown::internal
