/*
 * Cuts a text into lines by byte offset, and copies a text with chosen lines emptied but their
 * breaks kept, so line numbers match in both.
 */
#include "korvo/gui/markdown/internal/source_lines.h"

namespace korvo::gui::markdown::internal {

std::vector<SourceLine> split_lines(std::string_view text) {
  std::vector<SourceLine> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = begin;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    std::size_t next = end;
    if (next < text.size()) {
      // Takes "\r\n" as one break: in "a\r\nb" the first line's `next` is 3.
      next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
    }
    lines.push_back({begin, end, next, text.substr(begin, end - begin)});
    begin = next;
  }
  return lines;
}

std::string blank_lines(std::string_view text, std::span<const SourceLine> lines,
                        std::span<const LineRange> ranges) {
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;  // bytes of `text` handled so far
  for (const LineRange& range : ranges) {
    // Numbers past the last line are ignored; `first` must be at least 1.
    for (std::uint32_t n = range.first; n <= range.last && n <= lines.size(); ++n) {
      const SourceLine& line = lines[n - 1];
      // Ascending ranges keep this length from wrapping.
      out.append(text.substr(copied, line.begin - copied));
      out.append(text.substr(line.end, line.next - line.end));
      copied = line.next;
    }
  }
  out.append(text.substr(copied));
  return out;
}

}  // namespace korvo::gui::markdown::internal
